#pragma once
// The probe of the adapter selection dialog, run by the session's owner (the thread that asked for
// the choice) while the window is up: every 300 ms it switches the session to the adapter of the
// pointed button, binds the global lock to its ID, asks for its firmware information and makes it
// blink (under its adapter lock, or not at all when another program holds it). The window's
// thread only posts what the user does (ice/adapter_choice_inbox.h); a new pointing is probed at
// once. When a command to the probed adapter fails, it gives the user 350 ms to answer, then asks
// the window to close, and the choice ends "probe failed". "Thread close\n" goes to standard output
// when the probing ends.
//
// `adapterIds` is the list the dialog shows, as ListAdapterIds gave it (ice/adapter_choice.h): the
// probe finds the adapter of each ID through the session's listing, so a left-out adapter shifts
// no button.
//
// GUI-free: the GTK window, the page's dialog and the tests drive it the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ice/adapter_choice_inbox.h"
#include "ice/adapter_select_dialog.h"

namespace zel {

class CICE;
class CICEGlobalMutex;

class CAdapterProbe {
public:
    CAdapterProbe(CICE& session, CICEGlobalMutex& lock, std::vector<std::uint32_t> adapterIds);
    CAdapterProbe(const CAdapterProbe&) = delete;
    CAdapterProbe& operator=(const CAdapterProbe&) = delete;

    // Probes from `pointedIndex` (-1: none) until the inbox has the window's answer; after a
    // failed command, until the user answers within kFailedPauseMs or `closeWindow` was called.
    AdapterSelectOutcome Run(int pointedIndex, CAdapterChoiceInbox& inbox, const std::function<void()>& closeWindow);

    // The pauses of the probing.
    static constexpr unsigned kPassPauseMs = 300;    // between two passes
    static constexpr unsigned kFailedPauseMs = 350;  // after a failed command, before the window is closed
    // The blink of one pass: all four lights, 70 ms apart, 7 passes.
    static constexpr unsigned kBlinkMask = 15;
    static constexpr unsigned kBlinkIntervalMs = 70;
    static constexpr unsigned kBlinkCount = 7;

private:
    // One pass on the pointed adapter; false when a command to it failed.
    bool Probe(int index, bool switched);
    // Blinks the bound adapter under its lock: taken here when this process does not hold it
    // already; skipped when another program holds it.
    void BlinkUnderLock();

    CICE& m_session;
    CICEGlobalMutex& m_lock;
    const std::vector<std::uint32_t> m_adapterIds;
};

// The dialog ChooseAdapter asks: a window somewhere (GTK, the page) that shows the choice and posts
// what the user does, with the probe run here, on the asking thread.
class IAdapterChoiceWindow {
public:
    virtual ~IAdapterChoiceWindow() = default;

    // What the window shows first.
    struct Shown {
        int checked = -1;           // the button checked first; -1 when none
        bool onlyCancel = false;    // the error layout (equal IDs, too many): any way out cancels
    };
    // Puts the window up for `adapterIds` and returns at once; what the user does goes to `inbox`
    // (a window that cannot be shown answers "cancelled" there).
    virtual Shown Show(const std::vector<std::uint32_t>& adapterIds, int preferredIndex,
                       std::shared_ptr<CAdapterChoiceInbox> inbox) = 0;
    // The probed adapter failed: the window goes without an answer of the user's.
    virtual void CloseAfterProbeFailure() = 0;
};

class CProbingSelectDialog final : public IAdapterSelectDialog {
public:
    // `window` must outlive the dialog.
    explicit CProbingSelectDialog(IAdapterChoiceWindow& window) : m_window(window) {}

    AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& adapterIds,
                             int preferredIndex) override;

private:
    IAdapterChoiceWindow& m_window;
};

}  // namespace zel
