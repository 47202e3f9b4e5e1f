/*
 * Tests the private-folder helpers on real folders under a fresh mkdtemp base for each test.
 * EnsurePrivateDir creates a folder or accepts one it made. CheckPrivateDir refuses group or world
 * access, links, non-folders and folders of other users, and never changes their mode.
 * UserMeetingFolder builds a path from the user ID. FolderHold keeps an exclusive lock, such as a
 * cleaner's, off a folder.
 */
#include "platform/private_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zel::platform {
namespace {

class PrivateDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zel-private-dir-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
    }
    void TearDown() override {
        // The single quotes hold because the mkdtemp pattern contains no quote character.
        const std::string command = "rm -rf '" + m_base + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string m_base;
};

TEST_F(PrivateDirTest, CreatesAMissingFolderWithMode0700) {
    std::string error;
    const std::string dir = m_base + "/objects";
    ASSERT_TRUE(EnsurePrivateDir(dir, error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second call accepts the folder it made.
    EXPECT_TRUE(EnsurePrivateDir(dir, error)) << error;
}

TEST_F(PrivateDirTest, RefusesFoldersOpenToOthersAndThingsThatAreNotFolders) {
    struct Case { const char* name; mode_t mode; const char* reason; };
    // 0770 gives access to the group and 0705 to others, and either is enough for Unsafe. The
    // error must give both the reason and the path.
    for (const Case& c : {Case{"group", 0770, "open to other users"}, Case{"world", 0705, "open to other users"}}) {
        const std::string dir = m_base + "/" + c.name;
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        std::string error;
        EXPECT_EQ(CheckPrivateDir(dir, error), FolderStatus::Unsafe);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(dir), std::string::npos) << "names the folder: " << error;
        // Never repaired behind the user's back.
        struct stat info {};
        ASSERT_EQ(::stat(dir.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode);
    }

    const std::string target = m_base + "/target";
    const std::string link = m_base + "/link";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    std::string error;
    // A link is refused even when it points to a folder with mode 0700, and the error names the
    // link path.
    EXPECT_EQ(CheckPrivateDir(link, error), FolderStatus::Unsafe);
    EXPECT_EQ(error, "refusing " + link + ": it is a symbolic link, not a folder");

    const std::string file = m_base + "/file";
    ASSERT_EQ(::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    EXPECT_EQ(CheckPrivateDir(file, error), FolderStatus::Unsafe);
    EXPECT_EQ(error, "refusing " + file + ": it is not a folder");
}

TEST_F(PrivateDirTest, RefusesAFolderOfAnotherUser) {
    // Giving a folder to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    const std::string dir = m_base + "/theirs";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_EQ(CheckPrivateDir(dir, error), FolderStatus::Unsafe);
    EXPECT_EQ(error, "refusing folder " + dir + ": it belongs to another user");
}

TEST_F(PrivateDirTest, ReportsAFolderThatCannotBeCreated) {
    std::string error;
    // A folder whose parent is missing cannot be created, and that is reported as Unusable rather
    // than Unsafe.
    EXPECT_EQ(CheckPrivateDir(m_base + "/no/such/parent", error), FolderStatus::Unusable);
    EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
}

TEST(UserMeetingFolderTest, ComesFromTheUserIdAlone) {
    const std::string uid = std::to_string(::geteuid());
    // Only the given word and the effective user ID shape the path.
    EXPECT_EQ(UserMeetingFolder("objects"), "/tmp/zel-objects-" + uid);
    EXPECT_EQ(UserMeetingFolder("vbus"), "/tmp/zel-vbus-" + uid);
}

// What systemd-tmpfiles tries before it cleans a folder: an exclusive BSD lock, without waiting.
bool CleanerCouldLock(const std::string& dir) {
    // An open failure also counts as "could not lock". Closing the descriptor drops any lock just
    // taken, so the check leaves nothing behind.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

// Holds by different holders do not exclude one another, yet while any hold remains an exclusive
// try fails. Release of one hold still leaves the other in force, and the lock is free only once
// both have ended.
TEST_F(PrivateDirTest, AHeldFolderKeepsCleanersOffAndOthersMayHoldItToo) {
    std::string error;
    const std::string dir = m_base + "/held";
    ASSERT_TRUE(EnsurePrivateDir(dir, error)) << error;
    EXPECT_TRUE(CleanerCouldLock(dir));
    {
        FolderHold hold;
        ASSERT_TRUE(hold.Take(dir, error)) << error;
        EXPECT_TRUE(hold.Holds());
        EXPECT_FALSE(CleanerCouldLock(dir));
        FolderHold another;  // a second process of the user holds it as well
        EXPECT_TRUE(another.Take(dir, error)) << error;
        hold.Release();
        EXPECT_FALSE(CleanerCouldLock(dir)) << "still held by the other";
    }
    EXPECT_TRUE(CleanerCouldLock(dir)) << "let go when the holds end";

    FolderHold none;
    // Taking a hold on a missing folder fails with "cannot open folder", and the holder stays
    // empty.
    EXPECT_FALSE(none.Take(m_base + "/missing", error));
    EXPECT_NE(error.find("cannot open folder"), std::string::npos) << error;
    EXPECT_FALSE(none.Holds());
}

}  // namespace
}  // namespace zel::platform
