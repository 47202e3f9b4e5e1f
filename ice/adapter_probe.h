#pragma once
// The probe of the adapter selection dialog: a thread that, every 300 ms, switches the session to
// the adapter of the pointed button, binds the global lock to its ID, asks for its firmware
// information and makes it blink (under its adapter lock, or not at all when another program holds
// it). When a command to the probed adapter fails it waits 350 ms, calls `onProbeFailed` (from the
// probe thread: the GUI must hop to its own thread, never touch widgets here) and then waits for
// Stop. The thread writes "Thread close\n" to standard output when it ends.
//
// GUI-free: the GTK dialog and the tests drive it the same way.

#include <cstdint>
#include <functional>
#include <vector>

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
    // Tells the thread to end and waits until it has (without limit). Idempotent.
    void Stop();
    // Set once a command to the probed adapter failed.
    bool ProbeFailed() const;
};

}  // namespace zel
