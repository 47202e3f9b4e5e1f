#pragma once
// A small poll(2) loop: file descriptors with handlers, one-shot timers, and work posted from other
// threads. Everything except Post and Stop runs on the loop's thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace zel::sim {

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;
    using FdHandler = std::function<void(short revents)>;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    void Watch(int fd, short events, FdHandler handler);  // replaces an earlier watch of `fd`
    void SetEvents(int fd, short events);
    void Unwatch(int fd);  // safe from inside any handler

    std::uint64_t After(std::chrono::milliseconds delay, std::function<void()> task);
    std::uint64_t At(Clock::time_point when, std::function<void()> task);  // timers of one time run in order
    void CancelTimer(std::uint64_t id);

    void Post(std::function<void()> task);  // any thread
    void Run();                             // until Stop
    void Stop();                            // any thread

private:
    struct WatchEntry {
        short events;
        FdHandler handler;
        std::uint64_t serial;  // tells a re-registered fd from the one a poll result was for
    };
    void RunDueTimers();
    void RunPosted();

    int m_wake;  // eventfd
    std::map<int, WatchEntry> m_watches;
    std::uint64_t m_nextSerial = 1;
    std::multimap<Clock::time_point, std::uint64_t> m_timerOrder;
    std::map<std::uint64_t, std::function<void()>> m_timers;
    std::uint64_t m_nextTimer = 1;
    std::mutex m_postedMutex;
    std::vector<std::function<void()>> m_posted;
    bool m_stop = false;  // guarded by m_postedMutex
};

}  // namespace zel::sim
