#pragma once
// A private object namespace for one test: a fresh folder named by ZEL_OBJECTS_DIR for the test
// and every child it starts, removed afterwards. On Windows the objects are the kernel's and no
// folder holds them: the fresh name there only sets the test's objects apart (ObjectFiles is
// Linux's alone).

#if !defined(_WIN32)
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/object_namespace.h"

namespace zel::test {

#if defined(_WIN32)
class ObjectsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_folder = "objects-" + std::to_string(random()) + "-" + std::to_string(random());
        ASSERT_EQ(::_putenv_s(platform::kObjectsDirVariable, m_folder.c_str()), 0);
    }
    void TearDown() override { ::_putenv_s(platform::kObjectsDirVariable, ""); }

    std::string m_folder;
};
#else
class ObjectsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zel-objects-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        m_folder = m_base + "/objects";
        ASSERT_EQ(::setenv(platform::kObjectsDirVariable, m_folder.c_str(), 1), 0);
    }

    void TearDown() override {
        ::unsetenv(platform::kObjectsDirVariable);
        const std::string command = "rm -rf '" + m_base + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The files in the namespace folder, in no particular order.
    std::vector<std::string> ObjectFiles() const {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(m_folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }

    std::string m_base;
    std::string m_folder;
};
#endif

}  // namespace zel::test
