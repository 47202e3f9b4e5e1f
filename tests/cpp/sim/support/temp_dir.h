#pragma once
// A fresh private folder under /tmp for one test (the virtual bus, control sockets), removed with
// everything in it when the test ends.

#include <string>

namespace zel::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace zel::testing
