#pragma once
// Bytes from the system's random source, for secrets (the browser window's access token and
// session cookie): getrandom(2) on Linux, BCryptGenRandom with the system's preferred generator
// on Windows. Never a seeded generator of our own.

#include <span>
#include <string>

namespace zel::platform {

// Fills every byte of `bytes` from the system's random source. On Linux it waits, once after
// boot, until the kernel's pool is ready. True when every byte was filled; false with the
// system's reason in `error` when the source failed (the contents of `bytes` are then not to be
// used).
bool FillRandomBytes(std::span<unsigned char> bytes, std::string& error);

}  // namespace zel::platform
