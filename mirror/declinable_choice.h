#pragma once
// The adapter selection dialog as the mirror shows it: when the user leaves it without choosing an
// adapter (and not because the probe failed, which searches again at once), the tick is told to
// stop asking until Emulator Mode is switched off and on again.

#include "ice/adapter_select_dialog.h"

namespace zel {

class CMirrorTick;

class CDeclinableChoice final : public IAdapterSelectDialog {
public:
    // Neither is owned; both must outlive this object.
    CDeclinableChoice(IAdapterSelectDialog& dialog, CMirrorTick& tick) : m_dialog(dialog), m_tick(tick) {}

    AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& adapterIds,
                             int preferredIndex) override;

private:
    IAdapterSelectDialog& m_dialog;
    CMirrorTick& m_tick;
};

}  // namespace zel
