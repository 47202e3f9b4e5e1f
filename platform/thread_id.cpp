#include "platform/thread_id.h"

#include <pthread.h>
#include <unistd.h>

namespace zel::platform {
namespace {

thread_local pid_t t_threadId = 0;

// A forked child runs on a new thread id; the forking thread's cached value must not follow it.
void ForgetThreadIdInChild() { t_threadId = 0; }

[[maybe_unused]] const int kAtForkRegistered = ::pthread_atfork(nullptr, nullptr, &ForgetThreadIdInChild);

}  // namespace

pid_t CurrentThreadId() {
    if (t_threadId == 0) t_threadId = ::gettid();
    return t_threadId;
}

}  // namespace zel::platform
