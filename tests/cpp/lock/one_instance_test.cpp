/*
 * Tests COneInstance, a named guard. CreateShared opens or creates it and records whether another
 * process already had it. CreateSole succeeds only for the process that creates it. A name whose
 * backing file belongs to another user yields nothing. Existence is judged only among live
 * handles, so a killed process's handle no longer counts.
 */
#include "lock/one_instance.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"

namespace zel {
namespace {

using test::ChildProcess;

constexpr const char* kGuard = "ZelvoraICEUSB-5004780a-b256-43f3-88f5-1c1a798e40a2";

class COneInstanceTest : public test::ObjectsFolderTest {};

TEST_F(COneInstanceTest, CreateSharedTellsWhetherSomeProcessAlreadyHeldIt) {
    COneInstance guard(kGuard);
    guard.CreateShared();
    EXPECT_TRUE(guard.IsCreated());
    EXPECT_FALSE(guard.AlreadyExisted());
    // With a handle already held, CreateShared does nothing and keeps the earlier answer.
    guard.CreateShared();  // a handle is held: nothing
    EXPECT_FALSE(guard.AlreadyExisted());

    ChildProcess child;
    EXPECT_EQ(child.Ask("guard"), "existed");
    guard.Close();
    EXPECT_FALSE(guard.IsCreated());
    // After Close, reopening while the child still holds the guard reports that it already
    // existed.
    guard.CreateShared();
    EXPECT_TRUE(guard.IsCreated());
    EXPECT_TRUE(guard.AlreadyExisted());

    child.Kill9();
    guard.Close();
    // Close also clears the existed flag.
    EXPECT_FALSE(guard.AlreadyExisted());
    guard.CreateShared();
    // After the child is killed, its handle no longer counts, so the guard is new again.
    EXPECT_FALSE(guard.AlreadyExisted()) << "the killed process's handle went with it";
}

TEST_F(COneInstanceTest, CreateSoleSucceedsOnlyForTheFirstHolder) {
    ChildProcess child;
    ASSERT_EQ(child.Ask(std::string("mutex ") + kGuard), "created");
    COneInstance sole(kGuard);
    // Another process created the guard, so CreateSole keeps no handle, and AlreadyExisted stays
    // false for it.
    sole.CreateSole();
    EXPECT_FALSE(sole.IsCreated());
    EXPECT_FALSE(sole.AlreadyExisted());
    ASSERT_EQ(child.Ask("close-mutex"), "ok");
    // Once the child closes, the sole create succeeds and the child sees the guard as existing.
    sole.CreateSole();
    EXPECT_TRUE(sole.IsCreated());
    EXPECT_EQ(child.Ask(std::string("mutex ") + kGuard), "existed");
}

TEST_F(COneInstanceTest, AnUnusableNameCreatesNothing) {
    COneInstance probe("probe");
    probe.CreateShared();  // makes the folder
    // The path used for the name "foreign" is created beforehand and given to another owner.
    const std::string foreign = m_folder + "/mutex.foreign";
    ASSERT_EQ(::close(::open(foreign.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 12345, 12345), 0);
    COneInstance guard("foreign");
    guard.CreateShared();
    // The guard cannot use a file owned by someone else, so nothing is created or reported as
    // existing.
    EXPECT_FALSE(guard.IsCreated());
    EXPECT_FALSE(guard.AlreadyExisted());
}

}  // namespace
}  // namespace zel
