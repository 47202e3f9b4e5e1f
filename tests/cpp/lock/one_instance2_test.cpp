/*
 * Tests COneInstance2, a named mutex wrapper. SetName adds the mutex suffix, and Create opens or
 * creates the handle. Lock(timeout) counts only signalled acquisitions; Unlock gives back one, and
 * Close drops the handle but keeps the count. A child process opens the same name and reports from
 * outside whether the mutex is free. The cases cover counting, Lock and Unlock without a handle,
 * CreateAndLock keeping the handle only on success, abandonment by a killed holder, and release in
 * the destructor.
 */
#include "lock/one_instance2.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"

namespace zel {
namespace {

using test::ChildProcess;

class COneInstance2Test : public test::ObjectsFolderTest {};

TEST_F(COneInstance2Test, ItsNameIsTheBaseWithTheMutexSuffix) {
    COneInstance2 lock;
    lock.SetName("Area");
    // GetName already shows the suffixed name before anything is created.
    EXPECT_EQ(lock.GetName(), "Area-5004780a-b256-43f3-88f5-1c1a798e40b3");
    lock.Create();
    ChildProcess child;
    EXPECT_EQ(child.Ask("mutex Area-5004780a-b256-43f3-88f5-1c1a798e40b3"), "existed");
}

TEST_F(COneInstance2Test, CountsItsOwnSignalledAcquisitions) {
    COneInstance2 lock;
    lock.SetName("L");
    lock.Lock(0);
    // Lock before Create has no handle to wait on, so the count stays 0.
    EXPECT_FALSE(lock.IsLocked()) << "no handle yet";
    lock.Create();
    lock.Lock(0);
    lock.Lock(-1);
    // Two signalled acquisitions on one handle give a count of 2, each needing its own Unlock.
    EXPECT_EQ(lock.GetLockCount(), 2);
    ChildProcess child;
    ASSERT_EQ(child.Ask("mutex " + lock.GetName()), "existed");
    lock.Unlock();
    // One of two levels given back: the mutex is still taken for other processes.
    EXPECT_EQ(child.Ask("wait 0"), "timeout") << "still taken once";
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    lock.Unlock();  // count 0: nothing, no error
    // A third Unlock at count 0 changes nothing, and the child's wait now succeeds.
    EXPECT_EQ(child.Ask("wait 0"), "signalled");
    lock.Lock(50);
    // The child now holds it, so the 50 wait times out and the count stays 0.
    EXPECT_FALSE(lock.IsLocked()) << "a time-out adds nothing";
    EXPECT_EQ(child.Ask("release"), "ok");
}

TEST_F(COneInstance2Test, LockWithoutAHandleForgetsTheCountAndARefusedReleaseThrows) {
    COneInstance2 lock;
    lock.SetName("L");
    lock.Create();
    lock.Lock(0);
    lock.Create();  // a handle is held: nothing
    lock.Close();   // the count stays
    // Close dropped the handle but kept the count of 1, so IsLocked still reports true.
    EXPECT_TRUE(lock.IsLocked());
    try {
        lock.Unlock();
        FAIL() << "a release without a handle must be refused";
    } catch (const std::runtime_error& error) {
        // Without a handle the release fails and Unlock throws this message.
        EXPECT_STREQ(error.what(), "ReleaseMutex(m_hMutexOneInstance)");
    }
    // The count still dropped to 0 even though Unlock threw.
    EXPECT_FALSE(lock.IsLocked());
    lock.Create();
    lock.Lock(0);
    lock.Close();
    // Lock without a handle resets a count of 1 to 0 rather than keeping it.
    lock.Lock(0);  // no handle: the count becomes 0
    EXPECT_FALSE(lock.IsLocked());
}

TEST_F(COneInstance2Test, CreateAndLockKeepsTheHandleOnlyWhenItGotTheLock) {
    ChildProcess holder;
    ASSERT_EQ(holder.Ask("mutex L-5004780a-b256-43f3-88f5-1c1a798e40b3"), "created");
    ASSERT_EQ(holder.Ask("wait -1"), "signalled");
    COneInstance2 lock;
    lock.SetName("L");
    // The child holds the mutex, so a zero wait fails; CreateAndLock then also drops the handle it
    // opened.
    lock.CreateAndLock(0);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(lock.HasHandle());
    ASSERT_EQ(holder.Ask("release"), "ok");
    lock.CreateAndLock(0);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_TRUE(lock.HasHandle());
    // UnlockAndClose gives the level back and drops the handle, which the child's successful wait
    // confirms.
    lock.UnlockAndClose();
    EXPECT_FALSE(lock.HasHandle());
    EXPECT_EQ(holder.Ask("wait 0"), "signalled");
}

TEST_F(COneInstance2Test, AnAbandonedWaitIsNotALockAndLocksNobodyOut) {
    COneInstance2 lock;
    lock.SetName("L");
    lock.Create();
    ChildProcess holder;
    ASSERT_EQ(holder.Ask("mutex " + lock.GetName()), "existed");
    ASSERT_EQ(holder.Ask("wait -1"), "signalled");
    // The child dies holding the mutex, which abandons it.
    holder.Kill9();

    lock.Lock(-1);
    // A wait that returns because of abandonment is not counted as a lock.
    EXPECT_FALSE(lock.IsLocked());
    ChildProcess other;
    ASSERT_EQ(other.Ask("mutex " + lock.GetName()), "existed");
    // That abandoned ownership was released again, so another process can take the mutex at once.
    EXPECT_EQ(other.Ask("wait 0"), "signalled") << "the abandoned ownership was handed back";
    EXPECT_EQ(other.Ask("release"), "ok");
    lock.Lock(-1);
    // After the abandonment is cleared, a normal wait counts again.
    EXPECT_TRUE(lock.IsLocked());
    lock.Unlock();
}

TEST_F(COneInstance2Test, TheDestructorReleasesOnceAndCloses) {
    ChildProcess child;
    {
        COneInstance2 lock;
        lock.SetName("L");
        lock.Create();
        lock.Lock(0);
        ASSERT_EQ(child.Ask("mutex " + lock.GetName()), "existed");
        EXPECT_EQ(child.Ask("wait 0"), "timeout");
    }
    // The destructor released the single level and closed the handle, so the child can now take
    // the mutex.
    EXPECT_EQ(child.Ask("wait 0"), "signalled");
    EXPECT_EQ(child.Ask("release"), "ok");
    {
        // Destroyed on another thread than the one that took it: the refused release is
        // swallowed, the handle closed.
        auto* lock = new COneInstance2;
        lock->SetName("M");
        lock->Create();
        lock->Lock(0);
        std::thread([lock] { delete lock; }).join();
    }
}

}  // namespace
}  // namespace zel
