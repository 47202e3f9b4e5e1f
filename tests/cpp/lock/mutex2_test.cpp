/*
 * Tests CMutex2, a mutex that its owning thread can re-enter, and the ScopedMutex guard over it. A
 * Contender thread tries to take the lock once. Waiting confirms it is actually blocked in a futex
 * wait, not merely slow, so each step in the tests is a checked state rather than a timed guess.
 */
#include "lock/mutex2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/support/blocked_thread.h"
#include "platform/thread_id.h"

namespace zel {
namespace {

// A thread that takes the lock once and then gives it back; `taken` says when it got it.
class Contender {
public:
    // The thread first publishes its own ID so Waiting can look up its kernel state, then blocks
    // in ScopedMutex.
    Contender(CMutex2& mutex, std::atomic<bool>& taken)
        : m_thread([this, &mutex, &taken] {
              m_id.store(platform::CurrentThreadId());
              ScopedMutex scoped(mutex);
              taken = true;
          }) {}
    ~Contender() { Join(); }
    Contender(const Contender&) = delete;
    Contender& operator=(const Contender&) = delete;

    // Whether it is blocked waiting for the lock (a signal, not a guess from a sleep).
    bool Waiting() {
        while (m_id.load() == 0) std::this_thread::yield();
        // The yield loop above waits until the thread has published its ID; the call then checks
        // that the thread is blocked in a futex wait.
        return test::WaitUntilBlockedInFutex(m_id.load(), 5000);
    }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    // Declared before m_thread, so it is already constructed and zero when the thread body starts
    // and writes it.
    std::atomic<pid_t> m_id{0};
    std::thread m_thread;
};

TEST(CMutex2Test, TheOwnerReentersAndOthersWaitUntilEveryLevelIsGivenBack) {
    CMutex2 mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Lock();
    EXPECT_EQ(mutex.GetDepth(), 3);
    std::atomic<bool> taken{false};
    Contender other(mutex, taken);
    // Each Unlock gives back one level; the contender stays blocked until all three are given
    // back.
    for (int depth = 3; depth > 0; --depth) {
        EXPECT_TRUE(other.Waiting()) << "depth " << depth;
        EXPECT_FALSE(taken) << "depth " << depth;
        mutex.Unlock();
    }
    other.Join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(mutex.GetDepth(), 0);
}

TEST(CMutex2Test, ScopedMutexGivesItsLevelBackWhenAnExceptionPasses) {
    CMutex2 mutex;
    try {
        ScopedMutex outer(mutex);
        ScopedMutex inner(mutex);
        // Two guards on one thread nest to a depth of 2.
        EXPECT_EQ(mutex.GetDepth(), 2);
        throw std::runtime_error("passing");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> taken{false};
    // The temporary is joined at once; it can only finish if both guards released during
    // unwinding.
    Contender(mutex, taken).Join();
    EXPECT_TRUE(taken);
}

TEST(CMutex2Test, UnlockFromAThreadThatDoesNotHoldItChangesNothing) {
    CMutex2 mutex;
    mutex.Lock();
    // The unlock comes from a thread that does not own the mutex, so it is ignored and the depth
    // stays 1.
    std::thread([&mutex] { mutex.Unlock(); }).join();
    EXPECT_EQ(mutex.GetDepth(), 1);
    std::atomic<bool> taken{false};
    Contender other(mutex, taken);
    EXPECT_TRUE(other.Waiting());
    EXPECT_FALSE(taken);
    mutex.Unlock();
    other.Join();
    EXPECT_TRUE(taken);
    mutex.Unlock();  // not held: nothing
    mutex.Lock();
    EXPECT_EQ(mutex.GetDepth(), 1);
    mutex.Unlock();
}

}  // namespace
}  // namespace zel
