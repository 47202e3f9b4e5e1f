#include "platform/program_path.h"

#include <unistd.h>

#include <vector>

namespace zel::platform {

std::string ProgramPath() {
    // readlink does not say whether the name was cut: a buffer that came back full is grown.
    for (std::size_t size = 256; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) break;
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    return "zel-segview";
}

}  // namespace zel::platform
