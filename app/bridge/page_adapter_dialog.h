#pragma once
// The adapter choice as a dialog of the page (the browser window, where there is no GTK): asked
// from the mirror thread as the GTK dialog is, it sends the page what to show (the same rules as
// the GTK window, app/dialogs/zel_link_select_rules.h), blinks the pointed adapter with the same
// probe (ice/adapter_probe.h), and waits for the page's answer. The page tells which button the
// user points at and how the dialog closed; the host hands those in on the carrier's thread.
//
// What Run answers, as the GTK dialog does:
//   - OK: the checked button's index (-1 when none is checked)
//   - Cancel, a problem's OK (two equal IDs, too many adapters), the page gone or the window
//     closing: cancelled
//   - a command to the probed adapter failed: the page is told to close the dialog; probe
//     failed, not cancelled

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "app/bridge/bridge_messages.h"
#include "app/bridge/bridge_outbox.h"
#include "ice/adapter_select_dialog.h"

namespace zel::bridge {

class CPageAdapterDialog final : public IAdapterSelectDialog {
public:
    // `isInUse` tells whether another program holds an adapter (greyed out).
    CPageAdapterDialog(std::shared_ptr<CBridgeOutbox> outbox, std::function<bool(std::uint32_t)> isInUse);

    // The mirror thread: shows the choice on the page and waits until it is answered.
    AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& adapterIds,
                             int preferredIndex) override;

    // The carrier's thread: what the page said while the dialog is up (ignored otherwise).
    void OnPointed(int index);
    void OnAnswer(const AdapterAnswer& answer);
    // The page went away (a closed tab, a reload): a dialog that is up counts as cancelled.
    void OnPageGone();
    // The window is going: every question, now and later, is answered "cancelled".
    void Abandon();

private:
    std::shared_ptr<CBridgeOutbox> m_outbox;
    std::function<bool(std::uint32_t)> m_isInUse;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bAbandoned = false;
    bool m_bShowing = false;
    int m_nButtons = 0;
    std::function<void(int)> m_pointed;  // to the probe, while showing
    std::optional<AdapterAnswer> m_answer;
    bool m_bProbeFailed = false;
};

}  // namespace zel::bridge
