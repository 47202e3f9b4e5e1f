#pragma once
// The mirror on a thread of its own, so that no adapter exchange (5 s when an adapter stays
// silent, 1 ms a packet each way on a full-speed adapter) ever holds up the window. The thread
// owns the adapter lock, the session and the tick: it makes them, runs the tick on the timer's
// periods, and restores the target and destroys them when told to stop, so the adapter lock is
// taken and let go on one thread.
//
// The page meets the thread only through plain data: what the page tells (the mode switch,
// whether PIDValue is empty) is handed in with OnPageTold, and the frames the tick shows go out
// through the publisher, from the mirror thread, only when they changed. The host brings them to
// its own thread. The adapter selection dialog is asked from the mirror thread too; the host's
// dialog object brings the question to its GUI thread and waits for the answer.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "ice/adapter_select_dialog.h"
#include "mirror/mirror_page.h"

namespace zel {

class CICEGlobalMutex;
class CZelICE;

// Receives each changed frame, on the mirror thread; must not block.
class IMirrorPublisher {
public:
    virtual ~IMirrorPublisher() = default;
    virtual void Publish(const MirrorFrame& frame) = 0;
};

class CMirrorThread {
public:
    // Makes the session on the given lock (on the mirror thread). The default makes the program's
    // session on the system's devices.
    using SessionFactory = std::function<std::unique_ptr<CZelICE>(CICEGlobalMutex& lock)>;

    // The publisher and the dialog are shared with the thread: a thread still inside an exchange
    // when the host stopped waiting keeps them until it ends. The dialog may be null (a choice
    // that needs it then counts as cancelled).
    CMirrorThread(std::shared_ptr<IMirrorPublisher> publisher, std::shared_ptr<IAdapterSelectDialog> dialog,
                  SessionFactory makeSession = {});
    // Stops with the default limit when Stop was not called.
    ~CMirrorThread();
    CMirrorThread(const CMirrorThread&) = delete;
    CMirrorThread& operator=(const CMirrorThread&) = delete;

    // Starts the thread. Its first tick comes when the page first tells; from then on the tick
    // runs on the timer's periods while it has anything to do: a thread in Create Mode with no
    // adapter open sleeps until the page tells again, and then ticks at once.
    void Start();

    // What the page told; any thread. Takes effect at the next tick.
    void OnPageTold(bool emulatorMode, bool pidValueEmpty);

    // Tells the thread to end: after the tick in progress it restores a mirrored target and
    // destroys the session and the lock. Waits at most `limit` for that; true when the thread has
    // ended. False when it is still inside an exchange: it is left to end on its own (or with the
    // process) and publishes nothing more. Idempotent.
    static constexpr std::chrono::milliseconds kStopLimit{1000};
    bool Stop(std::chrono::milliseconds limit = kStopLimit);

    // The timer's period (0 before Start and after the thread ended).
    unsigned TimerPeriodMs() const;

    // Ticks run so far (for tests and benchmarks): none while the thread sleeps.
    unsigned long TickCount() const;

private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

}  // namespace zel
