#include "sim/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace zel::testing {

TempDir::TempDir() {
    char pattern[] = "/tmp/zel-sim-test-XXXXXX";  // short: socket paths must fit 108 bytes
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace zel::testing
