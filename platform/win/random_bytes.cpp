/*
 * Fills a byte span from the system's preferred random generator, in pieces no larger than one
 * call accepts; an empty span succeeds without a call.
 */
#include "platform/random_bytes.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>

namespace zel::platform {

bool FillRandomBytes(std::span<unsigned char> bytes, std::string& error) {
    // One call takes at most a ULONG's worth of bytes.
    constexpr std::size_t kMostPerCall = 0xFFFFFFFFu;
    for (std::size_t filled = 0; filled < bytes.size();) {
        // A 5 GiB span on a 64-bit build takes two calls: 4294967295 bytes, then the remaining
        // 1073741825.
        const std::size_t count = std::min(bytes.size() - filled, kMostPerCall);
        const NTSTATUS status = ::BCryptGenRandom(nullptr, bytes.data() + filled, static_cast<ULONG>(count),
                                                  BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        // A negative NTSTATUS is an error; zero and positive values report success.
        if (status < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
            error = std::string("the system's random source failed (status ") + code + ")";
            return false;
        }
        filled += count;
    }
    return true;
}

}  // namespace zel::platform
