/*
 * Tests NamedMutex with threads of this process and ChildProcess helpers that take text commands
 * and reply with one word. Together they cover how an open is reported, per-thread recursive
 * ownership, timed and unlimited waits, abandonment when the owning thread or process ends, how
 * long the backing file lasts, and refusal of objects the user did not make. A wait of 0 only
 * tries, and -1 waits without limit. Each test gets its own folder and ObjectFiles() from
 * ObjectsFolderTest.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/support/blocked_thread.h"
#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"
#include "platform/thread_id.h"

namespace zel::platform {
namespace {

using Wait = NamedMutex::WaitResult;
using test::ChildProcess;

// OnOtherThread joins before it returns, so the thread has ended by then; the abandonment test at
// 401 relies on that.
class NamedMutexTest : public test::ObjectsFolderTest {
protected:
    // Runs `body` on another thread of this process and waits for it.
    template <class Body>
    static void OnOtherThread(Body body) {
        std::thread(body).join();
    }
};

// Only the first Open of a name reports Created. Every later open of that name, by this process or
// by another, reports Existed, while a different name gets its own object.
TEST_F(NamedMutexTest, CreateThenOpenReportsExistedInThisAndOtherProcesses) {
    NamedMutex first;
    ASSERT_EQ(first.Open("m"), ObjectOpenStatus::Created) << first.LastError();
    NamedMutex second;
    EXPECT_EQ(second.Open("m"), ObjectOpenStatus::Existed);
    ChildProcess child;
    EXPECT_EQ(child.Ask("mutex m"), "existed");
    NamedMutex other;
    EXPECT_EQ(other.Open("another"), ObjectOpenStatus::Created);
}

// Ownership belongs to the thread, not the handle: taking it through a, b and a again leaves this
// thread holding it three times.
TEST_F(NamedMutexTest, TheOwningThreadReentersThroughAnyHandleAndMustReleaseAsOftenAsItTook) {
    NamedMutex a;
    NamedMutex b;
    ASSERT_EQ(a.Open("m"), ObjectOpenStatus::Created);
    ASSERT_EQ(b.Open("m"), ObjectOpenStatus::Existed);
    ASSERT_EQ(a.Wait(0), Wait::Signalled);
    ASSERT_EQ(b.Wait(-1), Wait::Signalled);
    ASSERT_EQ(a.Wait(100), Wait::Signalled);

    ChildProcess child;
    ASSERT_EQ(child.Ask("mutex m"), "existed");
    // Worked count: the loop releases at 3, 2 and 1. Before each release, the child and a second
    // thread of this process still time out.
    for (int taken = 3; taken > 0; --taken) {
        EXPECT_EQ(child.Ask("wait 0"), "timeout") << "still taken " << taken << " times";
        // A thread that is not the owner times out even in the owner's process, so ownership is
        // per thread and not per process.
        OnOtherThread([&] { EXPECT_EQ(a.Wait(0), Wait::TimedOut); });
        ASSERT_TRUE(b.Release());
    }
    // After three takes, the fourth release is refused, so the count never goes below zero.
    EXPECT_FALSE(a.Release()) << "released more often than taken";
    EXPECT_EQ(child.Ask("wait 0"), "signalled");
    EXPECT_EQ(a.Wait(0), Wait::TimedOut);
    EXPECT_EQ(child.Ask("release"), "ok");
}

// Release succeeds only on the owning thread. A handle that was never opened fails both Wait and
// Release.
TEST_F(NamedMutexTest, ReleaseByAThreadThatDoesNotOwnItFails) {
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("m"), ObjectOpenStatus::Created);
    EXPECT_FALSE(mutex.Release()) << "nobody owns it";
    ASSERT_EQ(mutex.Wait(0), Wait::Signalled);
    OnOtherThread([&] { EXPECT_FALSE(mutex.Release()); });
    EXPECT_TRUE(mutex.Release());

    NamedMutex closed;
    EXPECT_EQ(closed.Wait(0), Wait::Failed);
    EXPECT_FALSE(closed.Release());
}

TEST_F(NamedMutexTest, TimedWaitsEndWhenTheHolderReleasesOrTheTimeRunsOut) {
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("m"), ObjectOpenStatus::Created);
    ChildProcess child;
    ASSERT_EQ(child.Ask("mutex m"), "existed");
    ASSERT_EQ(child.Ask("wait -1"), "signalled");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mutex.Wait(150), Wait::TimedOut);
    // The elapsed time is checked against 140 ms rather than the full 150 ms, which leaves 10 ms
    // of slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));

    // A waiter without limit gets it once the child lets go; the child lets go only once the
    // waiter is really waiting.
    Wait result = Wait::Failed;
    // The waiter publishes its thread ID so that the main thread can confirm it is blocked in a
    // futex before the child releases. This makes the test cover a wake-up from a real wait, not
    // an uncontended take.
    std::atomic<pid_t> waiterId{0};
    std::thread waiter([&] {
        waiterId.store(CurrentThreadId());
        result = mutex.Wait(-1);
        // The waiter releases the mutex itself, because only the owning thread can.
        if (result == Wait::Signalled) mutex.Release();
    });
    while (waiterId.load() == 0) std::this_thread::yield();
    EXPECT_TRUE(test::WaitUntilBlockedInFutex(waiterId.load(), 5000)) << "the waiter never waited";
    EXPECT_EQ(child.Ask("release"), "ok");
    waiter.join();
    EXPECT_EQ(result, Wait::Signalled);
    // So does a timed waiter.
    ASSERT_EQ(child.Ask("wait -1"), "signalled");
    // Send does not wait for the reply, so the child releases while this thread is inside
    // Wait(5000). The "ok" is read only afterwards.
    child.Send("release");
    EXPECT_EQ(mutex.Wait(5000), Wait::Signalled);
    EXPECT_EQ(child.ReadLine(5000), "ok");
    EXPECT_TRUE(mutex.Release());
}

// The holder takes it twice and is then killed. The waiter gets "abandoned" and owns it just once,
// so one release works and the second fails: the dead holder's count is not carried over.
TEST_F(NamedMutexTest, AHolderKilledWithSigkillLeavesItAbandonedToTheNextWaiter) {
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("m"), ObjectOpenStatus::Created);
    ChildProcess holder;
    ASSERT_EQ(holder.Ask("mutex m"), "existed");
    ASSERT_EQ(holder.Ask("wait -1"), "signalled");
    ASSERT_EQ(holder.Ask("wait -1"), "signalled");  // taken twice: abandoned all the same
    ChildProcess waiter;
    ASSERT_EQ(waiter.Ask("mutex m"), "existed");
    waiter.Send("wait -1");
    // No line within 200 ms means the waiter is still blocked.
    EXPECT_FALSE(waiter.ReadLine(200)) << "the holder still lives";

    holder.Kill9();
    EXPECT_EQ(waiter.ReadLine(5000), "abandoned");
    // The waiter owns it now, taken once.
    EXPECT_EQ(mutex.Wait(0), Wait::TimedOut);
    EXPECT_EQ(waiter.Ask("release"), "ok");
    EXPECT_EQ(waiter.Ask("release"), "failed");
    EXPECT_EQ(mutex.Wait(0), Wait::Signalled) << "abandoned once, usable again";
    EXPECT_TRUE(mutex.Release());
}

// A thread that ends while owning the mutex passes it on as Abandoned, owned once. The second part
// repeats this with a thread of a child process that keeps running.
TEST_F(NamedMutexTest, AThreadThatEndsHoldingItLeavesItAbandoned) {
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("m"), ObjectOpenStatus::Created);
    OnOtherThread([&] { ASSERT_EQ(mutex.Wait(-1), Wait::Signalled); });
    EXPECT_EQ(mutex.Wait(1000), Wait::Abandoned);
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release());

    // The same when the thread belongs to a process that goes on living.
    ChildProcess child;
    ASSERT_EQ(child.Ask("mutex m"), "existed");
    ASSERT_EQ(child.Ask("thread-takes-and-exits"), "signalled");
    EXPECT_EQ(mutex.Wait(0), Wait::Abandoned);
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(child.Ask("wait 0"), "signalled");
    EXPECT_EQ(child.Ask("release"), "ok");
}

// Closing this process's handle does not remove the mutex while the child still has one. After the
// child is killed, Open reports Created and the first take is Signalled, not Abandoned.
TEST_F(NamedMutexTest, ItLivesWhileAnyProcessHasAHandle) {
    ChildProcess child;
    ASSERT_EQ(child.Ask("mutex m"), "created");
    ASSERT_EQ(child.Ask("wait -1"), "signalled");
    {
        NamedMutex mutex;
        EXPECT_EQ(mutex.Open("m"), ObjectOpenStatus::Existed);
        EXPECT_EQ(mutex.Wait(0), Wait::TimedOut);
    }
    child.Kill9();  // its handle goes with it: nobody has one now
    NamedMutex mutex;
    EXPECT_EQ(mutex.Open("m"), ObjectOpenStatus::Created);
    EXPECT_EQ(mutex.Wait(0), Wait::Signalled) << "a new mutex, not an abandoned one";
    EXPECT_TRUE(mutex.Release());
}

TEST_F(NamedMutexTest, ClosingTheLastHandleLeavesNothingBehind) {
    {
        NamedMutex a;
        NamedMutex b;
        ASSERT_EQ(a.Open("m"), ObjectOpenStatus::Created);
        ASSERT_EQ(b.Open("m"), ObjectOpenStatus::Existed);
        ChildProcess child;
        ASSERT_EQ(child.Ask("mutex m"), "existed");
        EXPECT_EQ(child.Ask("close-mutex"), "ok");
        a.Close();
        // a and the child have closed, but b is still open, so one file remains. When b is
        // destroyed at the end of the scope, the file goes.
        EXPECT_EQ(ObjectFiles().size(), 1u);
    }
    EXPECT_TRUE(ObjectFiles().empty());
}

// The thread closes the mutex while still owning it, then uses another mutex and ends. The other
// process must still see the first one as abandoned.
TEST_F(NamedMutexTest, ClosingItsLastHandleWhileOwningItKeepsTheProcessSound) {
    ChildProcess other;
    ASSERT_EQ(other.Ask("mutex m"), "created");
    OnOtherThread([&] {
        NamedMutex mutex;
        ASSERT_EQ(mutex.Open("m"), ObjectOpenStatus::Existed);
        ASSERT_EQ(mutex.Wait(0), Wait::Signalled);
        // Closed while owned; this thread then locks and unlocks other mutexes (which walks the
        // thread's robust list through the closed one's memory) and ends.
        mutex.Close();
        NamedMutex next;
        ASSERT_EQ(next.Open("next"), ObjectOpenStatus::Created);
        ASSERT_EQ(next.Wait(0), Wait::Signalled);
        ASSERT_TRUE(next.Release());
    });
    // "abandoned" shows the closed mutex stayed owned until its thread ended.
    EXPECT_EQ(other.Ask("wait 2000"), "abandoned") << "owned until the owning thread ended";
    EXPECT_EQ(other.Ask("release"), "ok");
}

TEST_F(NamedMutexTest, AForeignFileOrALinkUnderTheNameIsAccessDenied) {
    // The first Open creates the folder, so the three blocking entries can be placed in it.
    NamedMutex probe;  // makes the folder
    ASSERT_EQ(probe.Open("probe"), ObjectOpenStatus::Created);
    const std::string foreign = m_folder + "/mutex.foreign";
    ASSERT_EQ(::close(::open(foreign.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 12345, 12345), 0);
    ASSERT_EQ(::symlink("/etc/passwd", (m_folder + "/mutex.link").c_str()), 0);
    ASSERT_EQ(::mkdir((m_folder + "/mutex.folder").c_str(), 0700), 0);
    // A file owned by another user, a symbolic link and a directory under a mutex's file name are
    // each refused with AccessDenied. The handle stays closed and LastError is filled in.
    for (const char* name : {"foreign", "link", "folder"}) {
        NamedMutex mutex;
        EXPECT_EQ(mutex.Open(name), ObjectOpenStatus::AccessDenied) << name;
        EXPECT_FALSE(mutex.IsOpen());
        EXPECT_FALSE(mutex.LastError().empty());
    }
}

}  // namespace
}  // namespace zel::platform
