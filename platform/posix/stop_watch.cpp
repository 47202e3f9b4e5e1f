#include "platform/stop_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

#include "platform/posix/stop_signals.h"

namespace zel::platform {
namespace {

// The handler only writes the signal's number into a pipe the watch's thread reads. A handler
// (not a blocked mask) because a library may start threads of its own before the watch exists
// (WebKit's script engine does at load): a signal meant for the process may land in any of them.
int g_signalPipe = -1;

void OnStopSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe, &number, 1);
    errno = saved;
}

constexpr unsigned char kQuit = 0;  // no signal has the number 0: the watch's own end

}  // namespace

struct CStopWatch::Impl {
    std::function<void()> stop;
    std::array<int, 2> pipe{-1, -1};
    std::array<struct sigaction, kStopSignals.size()> previous{};
    struct sigaction previousPipe {};
    std::thread thread;
};

CStopWatch::CStopWatch(std::function<void()> stop) : m_impl(std::make_unique<Impl>()) {
    m_impl->stop = std::move(stop);
    if (::pipe2(m_impl->pipe.data(), O_CLOEXEC) != 0) return;  // no watch: the signals keep their default
    // A full pipe drops a byte; one is enough to tell.
    ::fcntl(m_impl->pipe[1], F_SETFL, O_NONBLOCK);
    g_signalPipe = m_impl->pipe[1];
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &m_impl->previous[i]);
    // A reader of standard output that went away shows as a failed write, not the program's end.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &m_impl->previousPipe);
    m_impl->thread = std::thread([impl = m_impl.get()] {
        bool told = false;
        for (;;) {
            unsigned char number = kQuit;
            const ssize_t got = ::read(impl->pipe[0], &number, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got != 1 || number == kQuit) return;
            if (!told) {
                told = true;
                impl->stop();
            }
        }
    });
}

CStopWatch::~CStopWatch() {
    if (!m_impl->thread.joinable()) return;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &m_impl->previous[i], nullptr);
    sigaction(SIGPIPE, &m_impl->previousPipe, nullptr);
    const unsigned char quit = kQuit;
    while (::write(m_impl->pipe[1], &quit, 1) < 0 && errno == EINTR) {
    }
    m_impl->thread.join();
    g_signalPipe = -1;
    ::close(m_impl->pipe[0]);
    ::close(m_impl->pipe[1]);
}

void CStopWatch::Done() {}

}  // namespace zel::platform
