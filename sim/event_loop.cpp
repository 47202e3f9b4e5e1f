/*
 * Runs a single-threaded poll loop. Each pass rebuilds the poll list from the watched descriptors
 * plus an eventfd that Post and Stop write to, and waits until the earliest timer is due. It then
 * runs posted tasks, then the handlers of ready descriptors, then the due timers. Only m_posted
 * and m_stop are shared with other threads, under m_postedMutex.
 */
#include "sim/event_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <stdexcept>

namespace zel::sim {

// The eventfd is non-blocking, so RunPosted's drain loop ends once the counter is empty instead of
// blocking.
EventLoop::EventLoop() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_wake < 0) throw std::runtime_error("cannot create the event loop's wake-up event");
}

EventLoop::~EventLoop() { ::close(m_wake); }

void EventLoop::Watch(int fd, short events, FdHandler handler) {
    // A fresh serial on each call lets Run skip poll results that were gathered for an earlier
    // watch of the same descriptor number.
    m_watches[fd] = WatchEntry{events, std::move(handler), m_nextSerial++};
}

void EventLoop::SetEvents(int fd, short events) {
    const auto it = m_watches.find(fd);
    if (it != m_watches.end()) it->second.events = events;
}

void EventLoop::Unwatch(int fd) { m_watches.erase(fd); }

std::uint64_t EventLoop::After(std::chrono::milliseconds delay, std::function<void()> task) {
    return At(Clock::now() + delay, std::move(task));
}

std::uint64_t EventLoop::At(Clock::time_point when, std::function<void()> task) {
    const std::uint64_t id = m_nextTimer++;
    m_timers.emplace(id, std::move(task));
    m_timerOrder.emplace(when, id);
    return id;
}

// Only the task is removed; its entry in m_timerOrder is dropped later, by Run or RunDueTimers.
void EventLoop::CancelTimer(std::uint64_t id) { m_timers.erase(id); }

void EventLoop::Post(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> lock(m_postedMutex);
        m_posted.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    // The eventfd adds its writes together, so several posts made before the loop wakes cost one
    // pass that runs them all.
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void EventLoop::Stop() {
    {
        const std::lock_guard<std::mutex> lock(m_postedMutex);
        // Run clears the flag when it sees it, so the loop can be run again after a stop.
        m_stop = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void EventLoop::RunPosted() {
    std::uint64_t value = 0;
    // The eventfd is drained before the tasks are taken. A post that lands after the swap then
    // leaves the eventfd readable and gets its own pass, so no posted task is left waiting.
    while (::read(m_wake, &value, sizeof value) > 0) {
    }
    std::vector<std::function<void()>> tasks;
    {
        const std::lock_guard<std::mutex> lock(m_postedMutex);
        tasks.swap(m_posted);
    }
    // The tasks run outside the lock, so they may Post again without deadlocking.
    for (auto& task : tasks) task();
}

void EventLoop::RunDueTimers() {
    // The time is read once, so a timer that a task schedules after this instant waits for the
    // next pass instead of extending this one.
    const auto now = Clock::now();
    while (!m_timerOrder.empty() && m_timerOrder.begin()->first <= now) {
        const std::uint64_t id = m_timerOrder.begin()->second;
        m_timerOrder.erase(m_timerOrder.begin());
        const auto it = m_timers.find(id);
        if (it == m_timers.end()) continue;  // cancelled
        // The task is moved out and its entry erased before it runs, so the task may cancel or add
        // timers.
        const auto task = std::move(it->second);
        m_timers.erase(it);
        task();
    }
}

void EventLoop::Run() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> serials;
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(m_postedMutex);
            if (m_stop) {
                m_stop = false;
                return;
            }
        }
        // Slot 0 is always the wake eventfd, with a placeholder serial; the watches follow in
        // descriptor order.
        fds.assign(1, pollfd{m_wake, POLLIN, 0});
        serials.assign(1, 0);
        for (const auto& [fd, entry] : m_watches) {
            fds.push_back(pollfd{fd, entry.events, 0});
            serials.push_back(entry.serial);
        }
        // To the microsecond: packets on 1 ms USB frames must not wait for the next whole
        // millisecond of poll's time-out.
        timespec timeout{};
        const timespec* timeoutOrNone = nullptr;
        while (!m_timerOrder.empty() && m_timers.count(m_timerOrder.begin()->second) == 0) {
            m_timerOrder.erase(m_timerOrder.begin());  // drop cancelled timers
        }
        if (!m_timerOrder.empty()) {
            // An overdue timer clamps the wait to zero, and 1.5 ms left gives tv_sec 0 and tv_nsec
            // 1500000. With no timers, the null timeout waits for a descriptor or a wake-up.
            const auto wait = std::max(Clock::duration::zero(), m_timerOrder.begin()->first - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            timeoutOrNone = &timeout;
        }
        const int ready = ::ppoll(fds.data(), fds.size(), timeoutOrNone, nullptr);
        // An interrupted wait is not an error; the pass goes on to the timers.
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed in the event loop");
        if (ready > 0) {
            if ((fds[0].revents & POLLIN) != 0) RunPosted();
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0) continue;
                const auto it = m_watches.find(fds[i].fd);
                // This skips descriptors that an earlier handler of this pass unwatched or watched
                // anew.
                if (it == m_watches.end() || it->second.serial != serials[i]) continue;
                // The handler is copied because Unwatch would destroy the map's own function while
                // it is still running.
                const FdHandler handler = it->second.handler;  // may unwatch itself
                handler(fds[i].revents);
            }
        }
        RunDueTimers();
    }
}

}  // namespace zel::sim
