#include "platform/private_dir.h"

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
    for (const Case& c : {Case{"group", 0770, "open to other users"}, Case{"world", 0705, "open to other users"}}) {
        const std::string dir = m_base + "/" + c.name;
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        std::string error;
        EXPECT_FALSE(EnsurePrivateDir(dir, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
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
    EXPECT_FALSE(EnsurePrivateDir(link, error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

TEST_F(PrivateDirTest, ReportsAFolderThatCannotBeCreated) {
    std::string error;
    EXPECT_FALSE(EnsurePrivateDir(m_base + "/no/such/parent", error));
    EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace zel::platform
