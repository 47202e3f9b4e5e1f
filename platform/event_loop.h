#pragma once
// A small event loop: one-shot timers, work posted from other threads, and the system's I/O. On
// Linux (posix/) it is a poll(2) loop over watched file descriptors; on Windows (win/) it waits on
// an I/O completion port to which the pipes are attached. Everything except Post and Stop runs on
// the loop's thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace zel::platform {

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;
    using FdHandler = std::function<void(short revents)>;
    // A completed overlapped transfer: its OVERLAPPED, the bytes moved, the error code (0: none).
    using CompletionHandler = std::function<void(void* overlapped, std::uint32_t bytes, std::uint32_t error)>;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    void Watch(int fd, short events, FdHandler handler);  // replaces an earlier watch of `fd`
    void SetEvents(int fd, short events);
    void Unwatch(int fd);  // safe from inside any handler

    // Windows: the transfers of `handle` (opened for overlapped I/O) complete on this loop. The
    // returned key ends that with Detach; completions that arrive after it are dropped unread, so
    // their OVERLAPPED must no longer be written by the system (cancelled and waited for).
    std::uint64_t Attach(std::intptr_t handle, CompletionHandler handler);
    void Detach(std::uint64_t key);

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
    void Wake();       // any thread: Run looks at the posted work and the stop flag
    bool TakeStop();   // whether Stop was asked for (and forgets it)
    // How long until the next timer is due (none when there is none); drops cancelled timers.
    bool NextTimerWait(Clock::duration& wait);

    std::intptr_t m_wake;  // eventfd (Linux) or the I/O completion port (Windows)
    std::map<int, WatchEntry> m_watches;
    std::map<std::uint64_t, CompletionHandler> m_attached;
    std::uint64_t m_nextKey = 1;
    std::uint64_t m_nextSerial = 1;
    std::multimap<Clock::time_point, std::uint64_t> m_timerOrder;
    std::map<std::uint64_t, std::function<void()>> m_timers;
    std::uint64_t m_nextTimer = 1;
    std::mutex m_postedMutex;
    std::vector<std::function<void()>> m_posted;
    bool m_stop = false;  // guarded by m_postedMutex
};

}  // namespace zel::platform
