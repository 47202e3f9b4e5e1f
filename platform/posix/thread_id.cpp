#include "platform/thread_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace zel::platform {
namespace {

std::atomic<pid_t> g_processId{0};
thread_local pid_t t_threadId = 0;

// A forked child is a new process on a new thread: the parent's cached ids must not follow it.
// (Only the forking thread goes on in the child, so its cache is the only one to reset.)
void ForgetIdsInChild() {
    g_processId.store(0, std::memory_order_relaxed);
    t_threadId = 0;
}

[[maybe_unused]] const int kAtForkRegistered = ::pthread_atfork(nullptr, nullptr, &ForgetIdsInChild);

}  // namespace

pid_t CurrentProcessId() {
    pid_t id = g_processId.load(std::memory_order_relaxed);
    if (id == 0) {
        id = ::getpid();
        g_processId.store(id, std::memory_order_relaxed);
    }
    return id;
}

pid_t CurrentThreadId() {
    if (t_threadId == 0) t_threadId = ::gettid();
    return t_threadId;
}

}  // namespace zel::platform
