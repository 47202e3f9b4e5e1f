#include "platform/stop_watch.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace zel::platform {

struct CStopWatch::Impl {
    std::function<void()> stop;
    sigset_t watched{};
    sigset_t previous{};
    std::atomic<bool> ending{false};
    bool told = false;
    std::thread thread;
};

CStopWatch::CStopWatch(std::function<void()> stop) : m_impl(std::make_unique<Impl>()) {
    m_impl->stop = std::move(stop);
    sigemptyset(&m_impl->watched);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&m_impl->watched, signal);
    // Blocked here, and so in every thread started from now on: only sigwait below takes them.
    pthread_sigmask(SIG_BLOCK, &m_impl->watched, &m_impl->previous);
    // A reader of standard output that went away shows as a failed write, not the program's end.
    ::signal(SIGPIPE, SIG_IGN);
    m_impl->thread = std::thread([impl = m_impl.get()] {
        for (;;) {
            int signal = 0;
            if (sigwait(&impl->watched, &signal) != 0) continue;
            if (impl->ending) return;
            if (!impl->told) {
                impl->told = true;
                impl->stop();
            }
        }
    });
}

CStopWatch::~CStopWatch() {
    m_impl->ending = true;
    pthread_kill(m_impl->thread.native_handle(), SIGTERM);
    m_impl->thread.join();
    pthread_sigmask(SIG_SETMASK, &m_impl->previous, nullptr);
}

void CStopWatch::Done() {}

}  // namespace zel::platform
