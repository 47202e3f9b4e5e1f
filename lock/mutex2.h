#pragma once
// CMutex2: the in-process recursive lock (the session's command lock, the selection dialog's
// lock). The owning thread locks again without waiting; other threads wait without limit. The
// lock is free when it has been unlocked as often as it was locked. A thread must not end while
// it holds the lock. ScopedMutex holds one level of it for a scope.

#include <sys/types.h>

#include <atomic>
#include <mutex>

namespace zel {

class CMutex2 {
public:
    CMutex2() = default;
    virtual ~CMutex2();
    CMutex2(const CMutex2&) = delete;
    CMutex2& operator=(const CMutex2&) = delete;

    void Lock();
    // Gives back one level. A thread that does not hold the lock changes nothing.
    void Unlock();

    int GetDepth() const { return m_nDepth; }  // meaningful to the owning thread only

private:
    bool HeldByCaller() const;

    // Written only by the thread that owns m_hMutex; read by any thread to decide whether it is
    // that owner.
    std::atomic<int> m_bHeld{0};
    std::atomic<pid_t> m_nOwnerThread{-1};
    std::mutex m_hMutex;
    int m_nDepth = 0;
};

class ScopedMutex {
public:
    explicit ScopedMutex(CMutex2& mutex);
    virtual ~ScopedMutex();
    ScopedMutex(const ScopedMutex&) = delete;
    ScopedMutex& operator=(const ScopedMutex&) = delete;

private:
    CMutex2& m_mutex;
};

}  // namespace zel
