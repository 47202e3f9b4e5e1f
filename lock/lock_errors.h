#pragma once
// The failures of the shared locks, as types. Misusing a shared lock is a program error, not an
// adapter failure: these are run-time errors (never CICEException), each with its fixed text, so a
// handler names the one it means instead of comparing texts or catching every run-time error.

#include <stdexcept>

namespace zel {

// Either misuse below; for handlers that treat both alike.
class SharedLockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A shared area's record asked for while this process does not hold the area's lock (the lock was
// never obtained: no mutex, or a wait that ended abandoned).
class ShareAreaNotLocked final : public SharedLockError {
public:
    static constexpr const char* kText = "share area not locked";
    ShareAreaNotLocked() : SharedLockError(kText) {}
};

// The system refused to release a named mutex this object counted as held.
class LockReleaseRefused final : public SharedLockError {
public:
    static constexpr const char* kText = "ReleaseMutex(m_hMutexOneInstance)";
    LockReleaseRefused() : SharedLockError(kText) {}
};

}  // namespace zel
