// Named objects on Windows are the kernel's own: these check the semantics the locks rely on, as
// the Linux suite checks its own implementation of them.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/named_mutex.h"
#include "platform/named_shared_memory.h"
#include "platform/support/objects_folder.h"

namespace zel::platform {
namespace {

using NamedObjectsTest = test::ObjectsFolderTest;
using Wait = NamedMutex::WaitResult;

// The first opener gets Created and a second opener of the same name gets Existed. Once both
// handles are closed the object is gone, so opening again creates it anew.
TEST_F(NamedObjectsTest, AMutexIsCreatedOnceAndThenOpened) {
    NamedMutex first, second;
    EXPECT_EQ(first.Open("guard"), ObjectOpenStatus::Created);
    EXPECT_EQ(second.Open("guard"), ObjectOpenStatus::Existed);
    first.Close();
    second.Close();
    EXPECT_EQ(first.Open("guard"), ObjectOpenStatus::Created) << "it lives only while a handle is open";
}

// The owner may take the mutex again, here with Wait(0) and then Wait(-1), and succeeds at once.
// Another thread trying with a zero time-out times out. Each take needs its own release, and one
// release more fails.
TEST_F(NamedObjectsTest, TheOwningThreadTakesItAgainAndReleasesAsOftenAsItTook) {
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("recursive"), ObjectOpenStatus::Created);
    EXPECT_EQ(mutex.Wait(0), Wait::Signalled);
    EXPECT_EQ(mutex.Wait(-1), Wait::Signalled);
    Wait other = Wait::Failed;
    // A separate NamedMutex on another thread opens the same name, so the test's own object is not
    // shared across threads.
    std::thread([&] {
        NamedMutex again;
        again.Open("recursive");
        other = again.Wait(0);
    }).join();
    EXPECT_EQ(other, Wait::TimedOut);
    EXPECT_TRUE(mutex.Release());
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release()) << "released more often than taken";
}

// A thread that does not own the mutex cannot release it. The failed release leaves the owner
// holding it, so the owner's own release still succeeds.
TEST_F(NamedObjectsTest, AReleaseByAnotherThreadFailsAndChangesNothing) {
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("owned"), ObjectOpenStatus::Created);
    ASSERT_EQ(mutex.Wait(0), Wait::Signalled);
    bool released = true;
    std::thread([&] { released = mutex.Release(); }).join();
    EXPECT_FALSE(released);
    EXPECT_TRUE(mutex.Release());
}

// A thread ends while owning the mutex. The next waiter gets Abandoned, and with it ownership;
// after its release the mutex behaves normally again.
TEST_F(NamedObjectsTest, AnOwnerThatEndsHoldingItLeavesItAbandonedToTheNextWaiter) {
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("abandoned"), ObjectOpenStatus::Created);
    std::thread([] {
        NamedMutex holder;
        holder.Open("abandoned");
        ASSERT_EQ(holder.Wait(0), Wait::Signalled);
    }).join();
    // Wait(-1) here returns at once with Abandoned, since the holder's thread has already been
    // joined.
    EXPECT_EQ(mutex.Wait(-1), Wait::Abandoned);
    EXPECT_TRUE(mutex.Release()) << "the waiter owns it after an abandoned wait";
    EXPECT_EQ(mutex.Wait(0), Wait::Signalled);
    EXPECT_TRUE(mutex.Release());
}

// An object never opened fails every call without touching the system. An empty name is refused
// with a reason in LastError.
TEST_F(NamedObjectsTest, UseWithoutAHandleFails) {
    NamedMutex mutex;
    EXPECT_EQ(mutex.Wait(0), Wait::Failed);
    EXPECT_FALSE(mutex.Release());
    EXPECT_EQ(mutex.Open(""), ObjectOpenStatus::Failed);
    EXPECT_FALSE(mutex.LastError().empty());
}

// A new record starts with all 80 bytes zero. Bytes written through one handle are seen through
// another of the same name. Once every handle is closed, a new record of that name starts zeroed
// again.
TEST_F(NamedObjectsTest, ARecordIsSharedAndANewOneStartsZeroed) {
    NamedSharedMemory first, second;
    ASSERT_EQ(first.Open("record", 80), ObjectOpenStatus::Created);
    const auto* bytes = static_cast<const unsigned char*>(first.Data());
    for (std::size_t i = 0; i < 80; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    std::memset(first.Data(), 0x5A, 80);
    ASSERT_EQ(second.Open("record", 80), ObjectOpenStatus::Existed);
    // Checking the last byte shows the second handle maps the whole record the first one wrote.
    EXPECT_EQ(static_cast<const unsigned char*>(second.Data())[79], 0x5A);
    first.Close();
    second.Close();
    ASSERT_EQ(first.Open("record", 80), ObjectOpenStatus::Created);
    EXPECT_EQ(static_cast<const unsigned char*>(first.Data())[0], 0) << "the old record went with its handles";
}

// Opening an existing name with a larger size fails, leaves the object closed and gives a reason.
TEST_F(NamedObjectsTest, ARecordOfTheSameNameButLargerIsRefused) {
    NamedSharedMemory small, large;
    ASSERT_EQ(small.Open("sized", 4), ObjectOpenStatus::Created);
    EXPECT_EQ(large.Open("sized", 64 * 1024), ObjectOpenStatus::Failed);
    EXPECT_FALSE(large.IsOpen());
    EXPECT_FALSE(large.LastError().empty());
}

// A name already used by shared memory cannot be opened as a mutex. Either failure status is
// accepted, but the object must stay closed.
TEST_F(NamedObjectsTest, AMutexNameTakenByAnotherKindOfObjectIsNotOpened) {
    NamedSharedMemory record;
    ASSERT_EQ(record.Open("taken", 4), ObjectOpenStatus::Created);
    NamedMutex mutex;
    const ObjectOpenStatus status = mutex.Open("taken");
    EXPECT_TRUE(status == ObjectOpenStatus::Failed || status == ObjectOpenStatus::AccessDenied);
    EXPECT_FALSE(mutex.IsOpen());
}

}  // namespace
}  // namespace zel::platform
