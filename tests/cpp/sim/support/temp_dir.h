#pragma once
// A fresh private folder under /tmp (on Windows the user's temporary folder) for one test (the virtual bus, control sockets), removed with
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
    std::string operator/(const std::string& name) const { return m_path + kSeparator + name; }

private:
#if defined(_WIN32)
    static constexpr const char* kSeparator = "\\";
#else
    static constexpr const char* kSeparator = "/";
#endif
    std::string m_path;
};

}  // namespace zel::testing
