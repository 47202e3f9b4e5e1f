#include "lock/mutex2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace zel {
namespace {

using namespace std::chrono_literals;

// Starts a thread that takes the lock once and then gives it back; `taken` says when it got it.
std::thread Contender(CMutex2& mutex, std::atomic<bool>& taken) {
    return std::thread([&mutex, &taken] {
        ScopedMutex scoped(mutex);
        taken = true;
    });
}

TEST(CMutex2Test, TheOwnerReentersAndOthersWaitUntilEveryLevelIsGivenBack) {
    CMutex2 mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Lock();
    EXPECT_EQ(mutex.GetDepth(), 3);
    std::atomic<bool> taken{false};
    std::thread other = Contender(mutex, taken);
    for (int depth = 3; depth > 0; --depth) {
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(taken) << "depth " << depth;
        mutex.Unlock();
    }
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(mutex.GetDepth(), 0);
}

TEST(CMutex2Test, ScopedMutexGivesItsLevelBackWhenAnExceptionPasses) {
    CMutex2 mutex;
    try {
        ScopedMutex outer(mutex);
        ScopedMutex inner(mutex);
        EXPECT_EQ(mutex.GetDepth(), 2);
        throw std::runtime_error("passing");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> taken{false};
    Contender(mutex, taken).join();
    EXPECT_TRUE(taken);
}

TEST(CMutex2Test, UnlockFromAThreadThatDoesNotHoldItChangesNothing) {
    CMutex2 mutex;
    mutex.Lock();
    std::thread([&mutex] { mutex.Unlock(); }).join();
    EXPECT_EQ(mutex.GetDepth(), 1);
    std::atomic<bool> taken{false};
    std::thread other = Contender(mutex, taken);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(taken);
    mutex.Unlock();
    other.join();
    EXPECT_TRUE(taken);
    mutex.Unlock();  // not held: nothing
    mutex.Lock();
    EXPECT_EQ(mutex.GetDepth(), 1);
    mutex.Unlock();
}

}  // namespace
}  // namespace zel
