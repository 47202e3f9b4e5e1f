#pragma once
// The mirror tick: reads the page's mode switch, opens or closes the adapter session, connects to
// a target by trying both families, checks that the target still answers, reads its LCD display
// memory and shows what it found on the page: whether a target answers, its chip word, its display
// memory (mirror/mirror_frame.h). GUI-free: it sees the page through IMirrorView, the timer
// through IMirrorTimer, the adapter through the session.
//
// States (m_bConnected, m_nTargetMode): Closed (false, None), Open (true, None), Mirroring
// Cortex-M (true, CortexM, period 15 ms), Mirroring 8051 (true, C8051, period 200 ms). A lost target drops back to
// Closed with period 100 ms and leaves the session open (the adapter lock stays held), so the next
// tick reconnects without asking for an adapter again; switching Emulator Mode off restores the
// target, closes the session (also one kept open after a lost target) and leaves the period as it
// was. A transport failure in any state (the adapter channels closed by the failing exchange)
// ends the tick with the session closed and the adapter lock released, so the next tick in
// Emulator Mode opens again: the adapter lock is held exactly while the session is open.
//
// Adapter failures never leave a tick: each group of steps swallows CICEException, and the
// ShareAreaNotLocked (lock/lock_errors.h) (raised once after another process died holding the
// adapter's command area), and counts as failed. Any other exception is a fault of the program
// and passes through; the caller decides how to survive it (DropConnection).

#include <cstdint>
#include <string>

#include "mirror/mirror_timer.h"
#include "mirror/mirror_view.h"

namespace zel {

class CZelICE;

// Which target family the tick mirrors, if any.
enum class TargetMode : int {
    None = 0,
    CortexM = 1,
    C8051 = 2,
};

class CMirrorTick {
public:
    // Neither is owned; both must outlive the tick.
    CMirrorTick(CZelICE& session, IMirrorTimer& timer);
    CMirrorTick(const CMirrorTick&) = delete;
    CMirrorTick& operator=(const CMirrorTick&) = delete;

    // A tick in three parts, so that a host whose page answers asynchronously keeps m_bBusy set
    // over the whole round:
    //   Begin: false (do nothing, not even repaint) when a tick is already running; else marks one.
    bool Begin();
    //   RunOnPage: the tick's work, shown on `page`.
    void RunOnPage(IMirrorView& page);
    //   End: the tick is over (the host then repaints).
    void End();
    // All three in one; `page` null means there is no page yet: no work at all. False when the
    // tick was re-entered.
    bool Run(IMirrorView* page);

    // The view is being destroyed: restores a mirrored target (errors ignored). The state stays
    // and the session is not closed; the caller stops the timer.
    void OnDestroy();

    // The connection-lost step on its own: back to Closed with period 100 ms, session untouched.
    // For a host that caught an unexpected exception out of RunOnPage.
    void DropConnection();

    // The user left the adapter choice without choosing (Cancel, the window closed, OK with no
    // adapter free, the duplicate or too-many message): the tick opens no session again until
    // Emulator Mode has been switched off. Otherwise the next tick, 100 ms later, would search and
    // ask again, and the modal dialog would never let the user reach the mode switch.
    void HoldOffOpen() { m_bOpenHeldOff = true; }
    bool IsOpenHeldOff() const { return m_bOpenHeldOff; }

    // Whether a tick on `page` (null: no page yet) would do nothing at all: Create Mode or no page,
    // no session open, no adapter lock held, no target. The host need not run such ticks until
    // the page tells it something new.
    bool IsIdleOn(const IMirrorView* page);

    bool IsBusy() const { return m_bBusy; }
    bool IsConnected() const { return m_bConnected; }
    TargetMode GetTargetMode() const { return m_nTargetMode; }
    std::uint32_t ChipId() const { return m_dwChipId; }
    std::uint32_t SysBase() const { return m_dwSysBase; }
    // The message of the last adapter failure a tick swallowed ("" before the first one): the page
    // never shows it, a command-line tool may.
    const std::string& LastFailure() const { return m_szLastFailure; }

private:
    // One group of steps; false when an adapter failure ended it.
    template <class Steps>
    bool Try(Steps&& steps);

    void ConnectSide();
    void DisconnectSide();
    void CloseIfAdaptersLost();
    void RestoreTarget();
    bool TryCortexM();
    void Try8051();
    bool TargetAlive();
    // Liveness, then chip word and display memory; false when the target is lost.
    bool Publish(IMirrorView& page);

    CZelICE& m_ice;
    IMirrorTimer& m_timer;
    bool m_bBusy = false;
    bool m_bConnected = false;
    TargetMode m_nTargetMode = TargetMode::None;
    std::uint32_t m_dwChipId = 0;
    std::uint32_t m_dwSysBase = 0;
    bool m_bOpenHeldOff = false;
    std::string m_szLastFailure;
};

}  // namespace zel
