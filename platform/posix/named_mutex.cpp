#include "platform/named_mutex.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <new>
#include <utility>

#include "platform/posix/named_object.h"
#include "platform/thread_id.h"

namespace zel::platform {

// The shared part of a named mutex. owner and depth are written only by the thread that owns
// `mutex` and describe that ownership; the pthread mutex itself is the authority on who owns it.
struct MutexRecord {
    pthread_mutex_t mutex;
    std::atomic<std::int32_t> ownerProcess;  // 0 when free
    std::atomic<std::int32_t> ownerThread;   // 0 when free
    std::atomic<std::uint32_t> depth;        // how often the owner has taken it
};

namespace {

static_assert(std::atomic<std::int32_t>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free,
              "the record is shared between processes");

bool InitialiseMutexRecord(void* payload) {
    auto* record = new (payload) MutexRecord{};
    pthread_mutexattr_t attributes;
    if (::pthread_mutexattr_init(&attributes) != 0) return false;
    const bool ok = ::pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                    ::pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                    ::pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    ::pthread_mutex_init(&record->mutex, &attributes) == 0;
    ::pthread_mutexattr_destroy(&attributes);
    return ok;
}

// A mutex owned by a thread of this process is on that thread's robust list, which points into
// our mapping: the mapping must outlive the ownership.
bool OwnedByThisProcess(const void* payload) {
    const auto* record = static_cast<const MutexRecord*>(payload);
    return record->ownerProcess.load(std::memory_order_relaxed) == CurrentProcessId() &&
           record->depth.load(std::memory_order_relaxed) != 0;
}

timespec DeadlineAfter(int timeoutMs) {
    timespec deadline {};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

}  // namespace

struct NamedMutex::Handle {
    std::shared_ptr<NamedObject> object;
    MutexRecord* record;
};

NamedMutex::NamedMutex() = default;
NamedMutex::~NamedMutex() { Close(); }

ObjectOpenStatus NamedMutex::Open(std::string_view name) {
    Close();
    ObjectOpenStatus status = ObjectOpenStatus::Failed;
    auto object = NamedObject::Open(ObjectKind::Mutex, name, sizeof(MutexRecord), &InitialiseMutexRecord,
                                    &OwnedByThisProcess, status, m_lastError);
    if (object) {
        auto* record = static_cast<MutexRecord*>(object->Payload());
        m_handle = std::make_unique<Handle>(Handle{std::move(object), record});
        m_lastError.clear();
    }
    return status;
}

void NamedMutex::Close() { m_handle.reset(); }

NamedMutex::WaitResult NamedMutex::Wait(int timeoutMs) {
    if (m_handle == nullptr) return WaitResult::Failed;
    MutexRecord* const record = m_handle->record;
    pthread_mutex_t* mutex = &record->mutex;
    int rc = 0;
    if (timeoutMs == 0) {
        rc = ::pthread_mutex_trylock(mutex);
    } else if (timeoutMs < 0) {
        rc = ::pthread_mutex_lock(mutex);
    } else {
        const timespec deadline = DeadlineAfter(timeoutMs);
        rc = ::pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    }
    switch (rc) {
        case 0:
            record->ownerProcess.store(CurrentProcessId(), std::memory_order_relaxed);
            record->ownerThread.store(CurrentThreadId(), std::memory_order_relaxed);
            record->depth.fetch_add(1, std::memory_order_relaxed);
            return WaitResult::Signalled;
        case EOWNERDEAD:
            // The owner died holding it; we hold it now, taken once, and it stays usable.
            ::pthread_mutex_consistent(mutex);
            record->ownerProcess.store(CurrentProcessId(), std::memory_order_relaxed);
            record->ownerThread.store(CurrentThreadId(), std::memory_order_relaxed);
            record->depth.store(1, std::memory_order_relaxed);
            return WaitResult::Abandoned;
        case EBUSY:
        case ETIMEDOUT:
            return WaitResult::TimedOut;
        default:
            return WaitResult::Failed;
    }
}

bool NamedMutex::Release() {
    if (m_handle == nullptr) return false;
    MutexRecord* const record = m_handle->record;
    // Only the owner ever stores its own ids here, so another thread never passes this test.
    if (record->ownerThread.load(std::memory_order_relaxed) != CurrentThreadId() ||
        record->ownerProcess.load(std::memory_order_relaxed) != CurrentProcessId()) {
        return false;
    }
    const std::uint32_t depth = record->depth.load(std::memory_order_relaxed);
    if (depth <= 1) {
        record->depth.store(0, std::memory_order_relaxed);
        record->ownerThread.store(0, std::memory_order_relaxed);
        record->ownerProcess.store(0, std::memory_order_relaxed);
    } else {
        record->depth.store(depth - 1, std::memory_order_relaxed);
    }
    if (::pthread_mutex_unlock(&record->mutex) == 0) return true;
    // Our id was a stale one (a dead owner's thread id reused by us): the pthread mutex knows
    // better. What we cleared belonged to the dead owner; the next waiter resets it anyway.
    return false;
}

}  // namespace zel::platform
