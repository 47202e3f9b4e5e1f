#pragma once
// The probe of the adapter selection dialog: a thread that, every 300 ms, switches the session to
// the adapter of the pointed button, binds the global lock to its ID, asks for its firmware
// information and makes it blink (under its adapter lock, or not at all when another program holds
// it). When a command to the probed adapter fails it waits 350 ms, calls `onProbeFailed` (from the
// probe thread: the GUI must hop to its own thread, never touch widgets here) and then waits for
// Stop. The thread writes "Thread close\n" to standard output when it ends. Its pauses end early
// when Stop is asked, so closing the dialog waits at most for one blink.
//
// `adapterIds` is the list the dialog shows, as ListAdapterIds gave it (ice/adapter_choice.h): the
// probe finds the adapter of each ID through the session's listing, so a left-out adapter shifts
// no button.
//
// GUI-free: the GTK dialog and the tests drive it the same way.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "lock/mutex2.h"

namespace zel {

class CICE;
class CICEGlobalMutex;

class CAdapterProbe {
public:
    // Starts the thread with `currentIndex` pointed (-1: none).
    CAdapterProbe(CICE& session, CICEGlobalMutex& lock, std::vector<std::uint32_t> adapterIds, int currentIndex,
                  std::function<void()> onProbeFailed);
    // Stops the thread and waits for it.
    ~CAdapterProbe();
    CAdapterProbe(const CAdapterProbe&) = delete;
    CAdapterProbe& operator=(const CAdapterProbe&) = delete;

    // The button the user pointed at (a radio button was clicked); read by the thread's next pass.
    void SetCurrentIndex(int index);
    // Tells the thread to end and waits until it has (without limit). Idempotent. Called from
    // onProbeFailed it only tells.
    void Stop();
    // Set once a command to the probed adapter failed.
    bool ProbeFailed() const;

    // The pauses of the thread.
    static constexpr unsigned kPassPauseMs = 300;    // between two passes
    static constexpr unsigned kFailedPauseMs = 350;  // after a failed command, before onProbeFailed
    static constexpr unsigned kStopPollMs = 100;     // then, until Stop
    // The blink of one pass: all four lights, 70 ms apart, 7 passes.
    static constexpr unsigned kBlinkMask = 15;
    static constexpr unsigned kBlinkIntervalMs = 70;
    static constexpr unsigned kBlinkCount = 7;

private:
    void Run();
    // One pass on the pointed adapter; false when a command to it failed.
    bool Probe(int index, bool switched);
    // Blinks the bound adapter under its lock: taken here when this process does not hold it
    // already; skipped when another program holds it.
    void BlinkUnderLock();
    int CurrentIndex();
    // Waits up to `ms`; true when Stop was asked meanwhile.
    bool StopWithin(unsigned ms);

    CICE& m_session;
    CICEGlobalMutex& m_lock;
    const std::vector<std::uint32_t> m_adapterIds;
    const std::function<void()> m_onProbeFailed;
    CMutex2 m_dialogLock;  // guards m_nCurrentIndex
    int m_nCurrentIndex;
    std::atomic<bool> m_bProbeFailed{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopChanged;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace zel
