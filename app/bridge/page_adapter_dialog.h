#pragma once
// The adapter choice as a dialog of the page (the browser window, where there is no GTK). The
// mirror thread asks it as it asks the GTK window (CProbingSelectDialog, ice/adapter_probe.h) and
// runs the probe itself; this window sends the page what to show (the same rules as the GTK
// window, app/dialogs/zel_link_select_rules.h) and posts what the page says into the choice's
// inbox: which button the user points at and how the dialog closed. The host hands those in on the
// carrier's thread; nothing here touches the session.
//
// How the choice ends, as with the GTK dialog:
//   - OK: the checked button's index (-1 when none is checked)
//   - Cancel, a problem's OK (two equal IDs, too many adapters), the page gone or the window
//     closing: cancelled
//   - a command to the probed adapter failed: the page is told to close the dialog; probe
//     failed, not cancelled

#include <memory>
#include <mutex>

#include "app/bridge/bridge_messages.h"
#include "app/bridge/bridge_outbox.h"
#include "ice/adapter_probe.h"

namespace zel::bridge {

class CPageAdapterDialog final : public IAdapterChoiceWindow {
public:
    // `isInUse` tells whether another program holds an adapter (greyed out).
    CPageAdapterDialog(std::shared_ptr<CBridgeOutbox> outbox, std::function<bool(std::uint32_t)> isInUse);

    // The mirror thread.
    Shown Show(const std::vector<std::uint32_t>& adapterIds, int preferredIndex,
               std::shared_ptr<CAdapterChoiceInbox> inbox) override;
    void CloseAfterProbeFailure() override;

    // The carrier's thread: what the page said while the dialog is up (ignored otherwise).
    void OnPointed(int index);
    void OnAnswer(const AdapterAnswer& answer);
    // The page went away (a closed tab, a reload): a dialog that is up counts as cancelled.
    void OnPageGone();
    // The window is going: every question, now and later, is answered "cancelled".
    void Abandon();

private:
    // Under m_mutex: the dialog is no longer up; `answer` (if any) goes to its inbox.
    void EndShowing(const AdapterChoiceAnswer* answer);

    std::shared_ptr<CBridgeOutbox> m_outbox;
    std::function<bool(std::uint32_t)> m_isInUse;

    std::mutex m_mutex;
    bool m_bAbandoned = false;
    int m_nButtons = 0;
    std::shared_ptr<CAdapterChoiceInbox> m_inbox;  // while the dialog is up
};

}  // namespace zel::bridge
