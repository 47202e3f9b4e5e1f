// Stop requests on Linux: the signals are blocked and read from a signalfd the loop watches.

#include "platform/loop_stop_requests.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/stop_signals.h"

namespace zel::platform {

struct LoopStopRequests::State {
    int signals = -1;
};

LoopStopRequests::LoopStopRequests() : m_state(std::make_unique<State>()) {}

// The loop, made after this object, is gone by now, and its watch with it.
LoopStopRequests::~LoopStopRequests() {
    if (m_state->signals >= 0) ::close(m_state->signals);
}

bool LoopStopRequests::Catch(std::string& error) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : kStopSignals) sigaddset(&stopSignals, signal);
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        error = std::string("sigprocmask: ") + std::strerror(errno);
        return false;
    }
    m_state->signals = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_state->signals < 0) {
        error = std::string("signalfd: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void LoopStopRequests::Deliver(EventLoop& loop) {
    loop.Watch(m_state->signals, POLLIN, [&loop](short) { loop.Stop(); });
}

}  // namespace zel::platform
