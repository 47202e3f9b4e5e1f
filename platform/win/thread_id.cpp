#include "platform/thread_id.h"

#include <windows.h>

namespace zel::platform {

// Windows ids are never 0 for a live process or thread, and fit the type; the calls are cheap.
pid_t CurrentProcessId() { return static_cast<pid_t>(::GetCurrentProcessId()); }

pid_t CurrentThreadId() { return static_cast<pid_t>(::GetCurrentThreadId()); }

}  // namespace zel::platform
