#pragma once
// The system-wide id of the calling thread (what gettid() returns), cached per thread.

#include <sys/types.h>

namespace zel::platform {

// Never 0 or -1. Stays right in the child of a fork(): the cache is reset there.
pid_t CurrentThreadId();

}  // namespace zel::platform
