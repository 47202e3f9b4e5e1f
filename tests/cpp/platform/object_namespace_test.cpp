/*
 * Tests how object names become file names, how the object folder is chosen from the environment,
 * and how the folder checks show through NamedMutex and NamedSharedMemory. The ObjectFileName
 * tests need no folder. The fixture tests use ObjectsFolderTest's m_folder, m_base and
 * ObjectFiles().
 */
#include "platform/object_namespace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/named_mutex.h"
#include "platform/named_shared_memory.h"
#include "platform/support/objects_folder.h"
#include "platform/support/scoped_env.h"

namespace zel::platform {
namespace {

// Letters, digits, '_' and '-' are kept, and every other byte becomes %XX. For example '.' becomes
// %2E, '/' becomes %2F and newline becomes %0A, so no name can contain a path step or a leading
// dot. Shared memory files start with "record." and mutex files with "mutex.".
TEST(ObjectFileNameTest, KeepsNamesInsideTheFolderAndDistinct) {
    struct Case { const char* name; const char* file; };
    const Case cases[] = {
        {"ICEGlobalData-12d3688b-44c0-412a-85dd-5ebcfea9f503", "record.ICEGlobalData-12d3688b-44c0-412a-85dd-5ebcfea9f503"},
        {"a_b-C9", "record.a_b-C9"},
        {"..", "record.%2E%2E"},
        {"../../etc/passwd", "record.%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
        {"a/b", "record.a%2Fb"},
        {"a%2Fb", "record.a%252Fb"},  // the escape character itself is escaped: no two names meet
        {".hidden", "record.%2Ehidden"},
        {"with space\n", "record.with%20space%0A"},
    };
    // `seen` checks that no two of the cases give the same file name.
    std::set<std::string> seen;
    for (const Case& c : cases) {
        std::string file;
        std::string error;
        ASSERT_TRUE(ObjectFileName(ObjectKind::SharedMemory, c.name, file, error)) << c.name << ": " << error;
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(file.find('/'), std::string::npos);
        // insert returns false for a repeat, which would mean two names share one file.
        EXPECT_TRUE(seen.insert(file).second) << file;
    }
    std::string mutexFile;
    std::string error;
    ASSERT_TRUE(ObjectFileName(ObjectKind::Mutex, "a_b-C9", mutexFile, error));
    EXPECT_EQ(mutexFile, "mutex.a_b-C9");  // a mutex and a record of one name are two objects
}

// The length limit applies to the escaped name. 127 slashes become 381 characters and are refused,
// while 127 plain letters pass.
TEST(ObjectFileNameTest, RefusesEmptyAndOverlongNames) {
    std::string file;
    std::string error;
    EXPECT_FALSE(ObjectFileName(ObjectKind::Mutex, "", file, error));
    EXPECT_FALSE(ObjectFileName(ObjectKind::Mutex, std::string(127, '/'), file, error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_TRUE(ObjectFileName(ObjectKind::Mutex, std::string(127, 'x'), file, error)) << error;
}

// With kObjectsDirVariable unset, the folder comes only from the effective user ID.
// XDG_RUNTIME_DIR, TMPDIR and HOME make no difference, whether they are set, unset or relative.
TEST(ObjectsFolderPathTest, TheUsersFolderWhateverElseTheEnvironmentSays) {
    const std::string users = "/tmp/zel-objects-" + std::to_string(::geteuid());
    struct Case {
        const char* runtime;
        const char* tmpdir;
        const char* home;
    };
    for (const Case& c : {Case{"/run/user/7", "/var/tmp", "/home/me"}, Case{nullptr, nullptr, nullptr},
                          Case{"relative", "/somewhere", "/"}}) {
        test::ScopedEnv objects(kObjectsDirVariable, nullptr);
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        test::ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        test::ScopedEnv home("HOME", c.home);
        std::string folder;
        std::string error;
        ASSERT_TRUE(ObjectsFolderPath(folder, error)) << error;
        EXPECT_EQ(folder, users);
    }
    // When set, kObjectsDirVariable overrides that choice.
    test::ScopedEnv objects(kObjectsDirVariable, "/srv/objects");
    std::string folder;
    std::string error;
    ASSERT_TRUE(ObjectsFolderPath(folder, error)) << error;
    EXPECT_EQ(folder, "/srv/objects") << "tests name a folder of their own";
}

class ObjectNamespaceTest : public test::ObjectsFolderTest {};

// Names with ".." and '/' still create exactly two files inside the folder, and nothing appears
// next to it under m_base.
TEST_F(ObjectNamespaceTest, ObjectsOfHostileNamesStayInTheFolder) {
    NamedSharedMemory record;
    ASSERT_EQ(record.Open("../escape", 4), ObjectOpenStatus::Created) << record.LastError();
    NamedMutex mutex;
    ASSERT_EQ(mutex.Open("/.."), ObjectOpenStatus::Created) << mutex.LastError();
    struct stat info {};
    EXPECT_NE(::stat((m_base + "/escape").c_str(), &info), 0);
    EXPECT_EQ(ObjectFiles().size(), 2u);
}

// ObjectsFolder creates the folder when it is missing and leaves it with mode 0700.
TEST_F(ObjectNamespaceTest, TheFolderIsMadePrivate) {
    std::string folder;
    std::string error;
    ASSERT_EQ(ObjectsFolder(folder, error), FolderStatus::Fit) << error;
    EXPECT_EQ(folder, m_folder);
    struct stat info {};
    ASSERT_EQ(::stat(m_folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A folder that exists with group or world access makes both kinds of object fail with "open to
// other users". No file is created and the mode is left as it was.
TEST_F(ObjectNamespaceTest, AFolderOpenToOthersIsRefusedAndNeverUsed) {
    ASSERT_EQ(::mkdir(m_folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
    NamedMutex mutex;
    EXPECT_EQ(mutex.Open("some-mutex"), ObjectOpenStatus::Failed);
    EXPECT_FALSE(mutex.IsOpen());
    EXPECT_NE(mutex.LastError().find("open to other users"), std::string::npos) << mutex.LastError();
    NamedSharedMemory record;
    EXPECT_EQ(record.Open("some-record", 4), ObjectOpenStatus::Failed);
    EXPECT_EQ(record.Data(), nullptr);
    EXPECT_NE(record.LastError().find("open to other users"), std::string::npos) << record.LastError();
    EXPECT_TRUE(ObjectFiles().empty());
    struct stat info {};
    ASSERT_EQ(::stat(m_folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);  // never "repaired"
}

// A relative value in the variable is refused as Unusable, and the error mentions "absolute".
TEST_F(ObjectNamespaceTest, ARelativeFolderIsRefused) {
    ASSERT_EQ(::setenv(kObjectsDirVariable, "relative/objects", 1), 0);
    std::string folder;
    std::string error;
    EXPECT_EQ(ObjectsFolder(folder, error), FolderStatus::Unusable);
    EXPECT_NE(error.find("absolute"), std::string::npos) << error;
}

}  // namespace
}  // namespace zel::platform
