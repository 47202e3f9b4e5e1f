#include "sim/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/private_dir.h"

namespace zel::testing {

#if defined(_WIN32)
TempDir::TempDir() {
    // A fresh name in the system's temporary folder, made private to the user as the bus needs.
    std::random_device random;
    const std::string name = "zel-sim-test-" + std::to_string(random()) + std::to_string(random());
    m_path = (std::filesystem::temp_directory_path() / name).string();
    std::string error;
    if (!platform::EnsurePrivateDir(m_path, error)) throw std::runtime_error(error);
}
#else
TempDir::TempDir() {
    char pattern[] = "/tmp/zel-sim-test-XXXXXX";  // short: socket paths must fit 108 bytes
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}
#endif

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace zel::testing
