#pragma once
// For the benchmark programs: a private object namespace for the whole run, removed at the end.
// It is made under $TMPDIR (default /tmp, where the program's own folder is); TMPDIR=/dev/shm
// measures on tmpfs, which /tmp is on many systems.

#include <cstdlib>
#include <string>

#include "platform/object_namespace.h"

namespace zel::test {

class BenchObjectsFolder {
public:
    BenchObjectsFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/zel-objects-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) m_base = pattern;
        ::setenv(platform::kObjectsDirVariable, (m_base + "/objects").c_str(), 1);
    }
    ~BenchObjectsFolder() {
        if (m_base.empty()) return;
        const std::string command = "rm -rf '" + m_base + "'";
        if (std::system(command.c_str()) != 0) return;
    }
    BenchObjectsFolder(const BenchObjectsFolder&) = delete;
    BenchObjectsFolder& operator=(const BenchObjectsFolder&) = delete;

private:
    std::string m_base;
};

}  // namespace zel::test
