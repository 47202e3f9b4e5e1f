#pragma once
// CDialogZelLinkSelect: the adapter selection dialog of the program. Each Run shows one modal
// "Zel-Link" window (app/zel_link_select_window.h) over the main window and, while it is up, runs
// the probe (ice/adapter_probe.h) that makes the adapter of the checked button blink.
//
// How the window ends, and what Run answers:
//   - OK:                              the checked button's index (-1 when none is checked)
//   - Cancel, Escape, the close button, or the program being asked to end (each answers
//     GTK_RESPONSE_DELETE_EVENT or Cancel): cancelled
//   - the error layout (duplicate IDs, too many adapters), however it is closed: cancelled
//   - a command to the probed adapter failed: the probe asks the main loop to close the window
//     as the system would, so neither OK nor Cancel: probe failed, not cancelled
// The probe is stopped, and waited for, before the window goes; it never touches GTK.

#include <gtk/gtk.h>

#include "ice/adapter_select_dialog.h"

namespace zel {

class CDialogZelLinkSelect : public IAdapterSelectDialog {
public:
    // `parent` (may be null) is the window the dialog is modal over; it must outlive every Run.
    explicit CDialogZelLinkSelect(GtkWindow* parent) : m_parent(parent) {}

    // Runs on the GTK main thread; returns when the window has closed and the probe has ended.
    AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& adapterIds,
                             int preferredIndex) override;

    // The response with which the probe closes the window.
    static constexpr int kProbeFailedResponse = 0x8001;

private:
    GtkWindow* m_parent;
};

}  // namespace zel
