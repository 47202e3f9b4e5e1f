#pragma once
// Descriptors that may live as long as the process: never one of standard input, output or error
// (0-2), so that a write meant for those can never land in them.

namespace zel::platform {

// `fd` itself when it is 3 or above (or negative: a failed open); else a copy at 3 or above,
// close-on-exec, and `fd` closed. -1 when no copy can be made (`fd` is closed then too).
int AboveStandardStreams(int fd);

}  // namespace zel::platform
