#include "lock/one_instance2.h"


#include "lock/lock_errors.h"
#include "lock/object_names.h"

namespace zel {

COneInstance2::~COneInstance2() {
    try {
        UnlockOnce();
    } catch (const LockReleaseRefused&) {
        // The mutex is not ours to release; closing the handle below is all that is left to do.
    }
    m_hMutexOneInstance.Close();
}

void COneInstance2::SetName(std::string_view base) { m_szName = MakeObjectName(base, kMutexNameSuffix); }

void COneInstance2::Create() {
    if (m_hMutexOneInstance.IsOpen() || m_nLockCount != 0) return;
    // Access denied and failures leave no handle.
    m_hMutexOneInstance.Open(m_szName);
}

void COneInstance2::Close() { m_hMutexOneInstance.Close(); }

void COneInstance2::Lock(int timeoutMs) {
    if (!m_hMutexOneInstance.IsOpen()) {
        m_nLockCount = 0;
        return;
    }
    switch (m_hMutexOneInstance.Wait(timeoutMs)) {
        case platform::NamedMutex::WaitResult::Signalled:
            ++m_nLockCount;
            break;
        case platform::NamedMutex::WaitResult::Abandoned:
            // Not counted; give back the ownership that came with it (see the header).
            m_hMutexOneInstance.Release();
            break;
        case platform::NamedMutex::WaitResult::TimedOut:
        case platform::NamedMutex::WaitResult::Failed:
            break;
    }
}

void COneInstance2::Unlock() { UnlockOnce(); }

void COneInstance2::UnlockOnce() {
    if (m_nLockCount == 0) return;
    --m_nLockCount;
    if (!m_hMutexOneInstance.Release()) throw LockReleaseRefused();
}

void COneInstance2::CreateAndLock(int timeoutMs) {
    Create();
    Lock(timeoutMs);
    if (m_nLockCount == 0) Close();
}

void COneInstance2::UnlockAndClose() {
    Unlock();
    Close();
}

bool COneInstance2::IsLocked() const { return m_nLockCount != 0; }

}  // namespace zel
