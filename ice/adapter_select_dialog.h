#pragma once
// The adapter selection dialog as the choice logic (ChooseAdapter) sees it: shown modally with the
// identified adapters, it answers with its three flags. The program shows a GTK dialog
// (app/dialog_zel_link_select.*); tests and zelctl give their own answers.
//
// While the dialog is up, a probe (ice/adapter_probe.h) makes the adapter of the pointed button
// blink and ends the dialog when a command to it fails.

#include <cstdint>
#include <vector>

namespace zel {

class CICE;
class CICEGlobalMutex;

struct AdapterSelectOutcome {
    bool probeFailed = false;  // a command to the probed adapter failed: search again (code 3)
    bool cancelled = false;    // Cancel, or the duplicate-ID / too-many message (code 2)
    int chosenIndex = -1;      // the checked button's list index, -1 when none
};

class IAdapterSelectDialog {
public:
    virtual ~IAdapterSelectDialog() = default;

    // Shows the dialog for `adapterIds` (list order = button order) and returns when it closes.
    // `preferredIndex` is the button to check first (-1: the first enabled one).
    virtual AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex& lock,
                                     const std::vector<std::uint32_t>& adapterIds, int preferredIndex) = 0;
};

}  // namespace zel
