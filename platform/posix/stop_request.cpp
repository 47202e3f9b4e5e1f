#include "platform/stop_request.h"

#include <signal.h>
#include <time.h>

#include "platform/posix/stop_signals.h"

namespace zel::platform {
namespace {

volatile sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

}  // namespace

void CatchStopRequests() {
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_stop != 0; }

void PauseUnlessStopped(unsigned ms) {
    // The signal interrupts the sleep (no SA_RESTART), so a request ends it early.
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    if (!g_stop) nanosleep(&wait, nullptr);
}

}  // namespace zel::platform
