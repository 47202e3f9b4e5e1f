// The event loop on Linux: ppoll(2) over the watched descriptors and an eventfd that Post and
// Stop signal.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <stdexcept>

#include "platform/event_loop.h"

namespace zel::platform {

// Non-blocking, so that Run can drain the counter with reads until one fails instead of stalling
// on an empty one.
EventLoop::EventLoop() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_wake < 0) throw std::runtime_error("cannot create the event loop's wake-up event");
}

EventLoop::~EventLoop() { ::close(static_cast<int>(m_wake)); }

void EventLoop::Watch(int fd, short events, FdHandler handler) {
    // Watching an fd again replaces its entry and gives it a new serial, so a poll result gathered
    // for the old entry is not handed to the new handler.
    m_watches[fd] = WatchEntry{events, std::move(handler), m_nextSerial++};
}

void EventLoop::SetEvents(int fd, short events) {
    const auto it = m_watches.find(fd);
    if (it != m_watches.end()) it->second.events = events;
}

void EventLoop::Unwatch(int fd) { m_watches.erase(fd); }

void EventLoop::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(static_cast<int>(m_wake), &one, sizeof one);
}

void EventLoop::Run() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> serials;
    for (;;) {
        if (TakeStop()) return;
        // Slot 0 is always the wake-up eventfd; its serial 0 is a placeholder that is never
        // compared.
        fds.assign(1, pollfd{static_cast<int>(m_wake), POLLIN, 0});
        serials.assign(1, 0);
        for (const auto& [fd, entry] : m_watches) {
            fds.push_back(pollfd{fd, entry.events, 0});
            serials.push_back(entry.serial);
        }
        // To the microsecond: packets on 1 ms USB frames must not wait for the next whole
        // millisecond of poll's time-out.
        timespec timeout{};
        // Null makes ppoll wait with no limit when no timer is pending.
        const timespec* timeoutOrNone = nullptr;
        Clock::duration wait{};
        if (NextTimerWait(wait)) {
            // For a wait of 1.5 ms: ns = 1500000, giving tv_sec 0 and tv_nsec 1500000.
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            timeoutOrNone = &timeout;
        }
        const int ready = ::ppoll(fds.data(), fds.size(), timeoutOrNone, nullptr);
        // A signal interrupting the wait is not an error: the pass carries on to the timers and
        // starts over.
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed in the event loop");
        if (ready > 0) {
            if ((fds[0].revents & POLLIN) != 0) {
                std::uint64_t value = 0;
                while (::read(static_cast<int>(m_wake), &value, sizeof value) > 0) {
                }
                RunPosted();
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0) continue;
                const auto it = m_watches.find(fds[i].fd);
                // Skipped when an earlier handler in this pass unwatched the fd, or unwatched and
                // watched it again, which gave it a new serial.
                if (it == m_watches.end() || it->second.serial != serials[i]) continue;
                // The copy keeps the callable alive while it runs, even if the handler erases its
                // own entry from the map.
                const FdHandler handler = it->second.handler;  // may unwatch itself
                handler(fds[i].revents);
            }
        }
        RunDueTimers();
    }
}

}  // namespace zel::platform
