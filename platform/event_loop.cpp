/*
 * Keeps one-shot timers as an id-to-task map plus a time-ordered multimap of ids, and collects
 * work posted from other threads under a mutex. Cancelling a timer erases only its task; the entry
 * left in the order map is dropped later, when NextTimerWait or RunDueTimers finds it at the front
 * with no task. Post and Stop change state under m_postedMutex and then call Wake, so the loop's
 * wait returns and it sees the change.
 */
#include "platform/event_loop.h"

#include <algorithm>

namespace zel::platform {

std::uint64_t EventLoop::After(std::chrono::milliseconds delay, std::function<void()> task) {
    return At(Clock::now() + delay, std::move(task));
}

std::uint64_t EventLoop::At(Clock::time_point when, std::function<void()> task) {
    // Ids start at 1 and only grow, so 0 is never a timer id; AcceptPause uses 0 to mean no timer.
    const std::uint64_t id = m_nextTimer++;
    m_timers.emplace(id, std::move(task));
    // A multimap inserts after equal keys, so timers due at the same time run in the order they
    // were set.
    m_timerOrder.emplace(when, id);
    return id;
}

// Only the task goes; its order entry stays until it reaches the front and is found without a
// task.
void EventLoop::CancelTimer(std::uint64_t id) { m_timers.erase(id); }

void EventLoop::Post(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> lock(m_postedMutex);
        m_posted.push_back(std::move(task));
    }
    Wake();
}

void EventLoop::Stop() {
    {
        const std::lock_guard<std::mutex> lock(m_postedMutex);
        m_stop = true;
    }
    Wake();
}

bool EventLoop::TakeStop() {
    const std::lock_guard<std::mutex> lock(m_postedMutex);
    const bool stop = m_stop;
    m_stop = false;
    return stop;
}

bool EventLoop::NextTimerWait(Clock::duration& wait) {
    while (!m_timerOrder.empty() && m_timers.count(m_timerOrder.begin()->second) == 0) {
        m_timerOrder.erase(m_timerOrder.begin());  // drop cancelled timers
    }
    if (m_timerOrder.empty()) return false;
    // Clamped at zero, so an overdue timer gives a wait of 0 rather than a negative duration.
    wait = std::max(Clock::duration::zero(), m_timerOrder.begin()->first - Clock::now());
    return true;
}

void EventLoop::RunPosted() {
    std::vector<std::function<void()>> tasks;
    {
        const std::lock_guard<std::mutex> lock(m_postedMutex);
        // The queue is swapped out under the lock and run outside it, so a task can Post again
        // without relocking the held mutex; that work runs in a later round.
        tasks.swap(m_posted);
    }
    for (auto& task : tasks) task();
}

void EventLoop::RunDueTimers() {
    const auto now = Clock::now();
    while (!m_timerOrder.empty() && m_timerOrder.begin()->first <= now) {
        const std::uint64_t id = m_timerOrder.begin()->second;
        m_timerOrder.erase(m_timerOrder.begin());
        const auto it = m_timers.find(id);
        if (it == m_timers.end()) continue;  // cancelled
        // The task is moved out and erased before it runs, so a task that cancels its own id or
        // sets new timers finds both maps consistent.
        const auto task = std::move(it->second);
        m_timers.erase(it);
        task();
    }
}

}  // namespace zel::platform
