// Stop requests on Linux: the signals are blocked and read from a signalfd the loop watches.

#include "sim/stop_requests.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/stop_signals.h"

namespace zel::sim {

struct StopRequests::State {
    int signals = -1;
};

StopRequests::StopRequests() : m_state(std::make_unique<State>()) {}

// The simulator, made after this object, is gone by now, and its loop with the watch.
StopRequests::~StopRequests() {
    if (m_state->signals >= 0) ::close(m_state->signals);
}

bool StopRequests::Catch(std::string& error) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : platform::kStopSignals) sigaddset(&stopSignals, signal);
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

void StopRequests::Deliver(Simulator& simulator) {
    simulator.Loop().Watch(m_state->signals, POLLIN, [&simulator](short) { simulator.Loop().Stop(); });
}

}  // namespace zel::sim
