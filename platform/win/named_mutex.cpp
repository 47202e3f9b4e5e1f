// A named mutex is the kernel's own: recursive for its owning thread, abandoned when its owner
// ends while holding it, alive while any process has a handle open.

#include "platform/named_mutex.h"

#include <windows.h>

#include "platform/win/object_names.h"
#include "platform/win/wide_text.h"

namespace zel::platform {

// Owns the kernel handle and closes it on destruction; copying is deleted so the handle is closed
// exactly once.
struct NamedMutex::Handle {
    explicit Handle(HANDLE mutex) : handle(mutex) {}
    ~Handle() { ::CloseHandle(handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE handle;
};

NamedMutex::NamedMutex() = default;
NamedMutex::~NamedMutex() { Close(); }

ObjectOpenStatus NamedMutex::Open(std::string_view name) {
    // Any handle held before is dropped first, so a failed Open leaves the object closed.
    Close();
    if (name.empty()) {
        m_lastError = "a named object needs a name";
        return ObjectOpenStatus::Failed;
    }
    const std::wstring kernelName = win::KernelObjectName(name);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kernelName.c_str());
    // Read straight after the call: CreateMutexW also sets ERROR_ALREADY_EXISTS when it succeeds
    // by opening an existing mutex, which is how Existed is told from Created.
    const DWORD code = ::GetLastError();
    if (mutex == nullptr) {
        m_lastError = win::SystemError("cannot create or open the mutex " + std::string(name), code);
        // Only access denied gets a status of its own; every other failure code is Failed.
        return code == ERROR_ACCESS_DENIED ? ObjectOpenStatus::AccessDenied : ObjectOpenStatus::Failed;
    }
    m_handle = std::make_unique<Handle>(mutex);
    m_lastError.clear();
    return code == ERROR_ALREADY_EXISTS ? ObjectOpenStatus::Existed : ObjectOpenStatus::Created;
}

void NamedMutex::Close() { m_handle.reset(); }

NamedMutex::WaitResult NamedMutex::Wait(int timeoutMs) {
    if (m_handle == nullptr) return WaitResult::Failed;
    // A negative time-out waits without limit; 0 only polls.
    const DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
    switch (::WaitForSingleObject(m_handle->handle, wait)) {
        case WAIT_OBJECT_0:
            return WaitResult::Signalled;
        // The calling thread now owns the mutex, but its previous owner ended while holding it.
        case WAIT_ABANDONED:
            return WaitResult::Abandoned;
        case WAIT_TIMEOUT:
            return WaitResult::TimedOut;
        default:
            return WaitResult::Failed;
    }
}

// False when no handle is open or when the system refuses, as for a thread that does not own the
// mutex.
bool NamedMutex::Release() { return m_handle != nullptr && ::ReleaseMutex(m_handle->handle) != FALSE; }

}  // namespace zel::platform
