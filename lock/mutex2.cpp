#include "lock/mutex2.h"

#include "platform/thread_id.h"

namespace zel {

CMutex2::~CMutex2() = default;

bool CMutex2::HeldByCaller() const {
    // Both are set by the owner before it could be the caller; another thread reading them sees
    // either "not held" or an owner that is not itself.
    return m_bHeld.load() != 0 && m_nOwnerThread.load() == platform::CurrentThreadId();
}

void CMutex2::Lock() {
    if (!HeldByCaller()) {
        m_hMutex.lock();
        m_nOwnerThread.store(platform::CurrentThreadId());
        m_bHeld.store(1);
    }
    ++m_nDepth;
}

void CMutex2::Unlock() {
    if (!HeldByCaller()) return;
    if (--m_nDepth == 0) {
        m_bHeld.store(0);
        m_hMutex.unlock();
    }
}

ScopedMutex::ScopedMutex(CMutex2& mutex) : m_mutex(mutex) { m_mutex.Lock(); }

ScopedMutex::~ScopedMutex() { m_mutex.Unlock(); }

}  // namespace zel
