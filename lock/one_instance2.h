#pragma once
// COneInstance2: a named mutex with this object's own lock count. It guards every shared area
// (share_area.h) and serves alone as the adapter lock and the selection mutex.
//
// The lock count counts this object's acquisitions that were signalled. A wait that ends
// abandoned (the previous owner ended while holding the mutex) is not counted: the ownership it
// brought is handed straight back, so the caller is told "not locked" once (a shared area then
// refuses its record) while nobody, in this or another process, stays locked out; the next Lock
// takes the mutex normally.
//
// Not for concurrent use from several threads; one thread at a time may use an object.

#include <string>
#include <string_view>

#include "platform/named_mutex.h"

namespace zel {

class COneInstance2 {
public:
    COneInstance2() = default;
    // Unlock once, then Close. A failing release is swallowed here (a destructor cannot throw).
    virtual ~COneInstance2();
    COneInstance2(const COneInstance2&) = delete;
    COneInstance2& operator=(const COneInstance2&) = delete;

    // name = base + "-5004780a-b256-43f3-88f5-1c1a798e40b3", cut to 127 characters.
    virtual void SetName(std::string_view base);
    // Creates the named mutex, not owned, or opens it when it exists. Nothing when a handle is
    // held or the lock count is not 0. No handle when it can be neither created nor opened.
    virtual void Create();
    // Closes the handle if one is held; the lock count stays.
    virtual void Close();
    // Waits at most timeoutMs (0 = try, -1 = no limit). Without a handle the count becomes 0.
    virtual void Lock(int timeoutMs);
    // Count 0: nothing. Else count - 1 and release; a refused release throws LockReleaseRefused
    // (lock/lock_errors.h).
    virtual void Unlock();
    // Create, then Lock; Close when that left the count at 0.
    virtual void CreateAndLock(int timeoutMs);
    virtual void UnlockAndClose();
    virtual bool IsLocked() const;

    const std::string& GetName() const { return m_szName; }
    bool HasHandle() const { return m_hMutexOneInstance.IsOpen(); }
    int GetLockCount() const { return m_nLockCount; }

private:
    void UnlockOnce();

    platform::NamedMutex m_hMutexOneInstance;
    int m_nLockCount = 0;
    std::string m_szName;
};

}  // namespace zel
