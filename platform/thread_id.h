#pragma once
// The ids of the calling process and thread (what getpid() and gettid() return), cached: both
// are system calls, and the named mutex needs them on every wait and release.

#include <sys/types.h>

namespace zel::platform {

// Never 0 or -1. Both stay right in the child of a fork(): the caches are reset there.
pid_t CurrentProcessId();
pid_t CurrentThreadId();

}  // namespace zel::platform
