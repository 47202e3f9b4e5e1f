#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace zel::platform {

bool FillRandomBytes(std::span<unsigned char> bytes, std::string& error) {
    // getrandom may return fewer bytes than asked (large requests, a signal) or fail with EINTR
    // before any: go on until every byte is filled.
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = std::string("the system's random source failed: ") + std::strerror(errno);
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace zel::platform
