#pragma once
// CDialogZelLinkSelect: the adapter selection dialog of the GTK window. The mirror thread asks for
// the choice (CProbingSelectDialog, ice/adapter_probe.h) and runs the probe itself; this puts one
// modal "Zel-Link" window (app/gtk/zel_link_select_window.h) over the main window on the GTK
// thread and posts what the user does into the choice's inbox. It never touches the session.
//
// How the window ends, and what the choice reads:
//   - OK:                              the checked button's index (-1 when none is checked)
//   - Cancel, Escape, the close button, or the program being asked to end (each answers
//     GTK_RESPONSE_DELETE_EVENT or Cancel): cancelled
//   - the error layout (duplicate IDs, too many adapters), however it is closed: cancelled
//   - a command to the probed adapter failed: the probe asks the window to close as the system
//     would (kProbeFailedResponse), so neither OK nor Cancel: probe failed, not cancelled
//   - the window going (Abandon): cancelled, now and for every later question

#include <gtk/gtk.h>

#include <memory>

#include "ice/adapter_probe.h"

namespace zel {

class CDialogZelLinkSelect final : public IAdapterChoiceWindow {
public:
    // GTK thread. `parent` (may be null) is the window the dialog is modal over; it must outlive
    // the dialog.
    explicit CDialogZelLinkSelect(GtkWindow* parent);
    ~CDialogZelLinkSelect() override;
    CDialogZelLinkSelect(const CDialogZelLinkSelect&) = delete;
    CDialogZelLinkSelect& operator=(const CDialogZelLinkSelect&) = delete;

    // Any thread but GTK's (the mirror thread): the window is built and shown on the GTK thread.
    Shown Show(const std::vector<std::uint32_t>& adapterIds, int preferredIndex,
               std::shared_ptr<CAdapterChoiceInbox> inbox) override;
    void CloseAfterProbeFailure() override;

    // GTK thread: the main window is going. A window that is up answers "cancelled" and goes; a
    // question asked later is answered "cancelled" at once.
    void Abandon();

    // The response with which the probe closes the window.
    static constexpr int kProbeFailedResponse = 0x8001;

    struct State;  // shared with the tasks on their way to the GTK thread

private:
    std::shared_ptr<State> m_state;
};

}  // namespace zel
