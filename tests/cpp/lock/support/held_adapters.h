/*
 * Holds adapter locks on a separate thread. The constructor starts a thread that, for each ID,
 * creates a COneInstance2 under AdapterLockBaseName and tries a zero-wait CreateAndLock. The
 * thread then sets m_bHolding and waits on m_changed until m_bRelease. The constructor returns
 * only once the thread is holding. The destructor sets m_bRelease, wakes the thread and joins it,
 * so the locks are released and destroyed on the thread that took them.
 */
#pragma once
// Adapter locks held by another thread of the test process, so that IsAdapterInUse (asked from
// the test's thread) sees them taken. Released when the object goes.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lock/lock_names.h"
#include "lock/one_instance2.h"

namespace zel::test {

class HeldAdapters {
public:
    explicit HeldAdapters(std::vector<std::uint32_t> ids) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The IDs are captured by value so the thread keeps its own copy.
        m_thread = std::thread([this, ids] {
            std::vector<std::unique_ptr<COneInstance2>> held;
            for (const std::uint32_t id : ids) {
                held.push_back(std::make_unique<COneInstance2>());
                held.back()->SetName(AdapterLockBaseName(id));
                // A zero wait: an adapter already held elsewhere is simply not held here, and its
                // handle is dropped.
                held.back()->CreateAndLock(0);
            }
            std::unique_lock<std::mutex> inner(m_mutex);
            m_bHolding = true;
            m_changed.notify_all();
            // The vector of locks lives until release; when the lambda returns, it is destroyed on
            // this thread, which releases each lock.
            m_changed.wait(inner, [this] { return m_bRelease; });
        });
        // Returns only after the thread has attempted every lock, so callers see the adapters
        // taken at once.
        m_changed.wait(lock, [this] { return m_bHolding; });
    }
    ~HeldAdapters() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex so the thread's wait predicate cannot miss it.
            m_bRelease = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    HeldAdapters(const HeldAdapters&) = delete;
    HeldAdapters& operator=(const HeldAdapters&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bHolding = false;
    bool m_bRelease = false;
    std::thread m_thread;
};

}  // namespace zel::test
