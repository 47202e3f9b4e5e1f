#pragma once
// A named mutex shared by all processes of the user, with the semantics of a Windows mutex:
//
//   - Open creates the mutex, not owned, or opens it when it exists (reporting Existed). It lives
//     while any process has a handle open; a process that ends, also by kill -9, closes its
//     handles.
//   - Ownership belongs to a thread. The owning thread may wait again and again without
//     blocking (through this handle or any other handle of the same name in its process); the
//     mutex is free when it has been released as often as it was taken.
//   - Wait(ms): 0 only tries, a negative time-out waits without limit. Signalled: the caller now
//     owns it. TimedOut: it does not. Abandoned: the previous owner (a thread or a whole process)
//     ended while holding it; the caller now owns it, taken once, and decides what that means.
//     Failed: no handle, or the system refused (for example the recursion count would overflow).
//   - Release by a thread that does not own the mutex fails (false) and changes nothing.
//
// Underneath, on Linux (posix/): a robust, process-shared, recursive pthread mutex in a named
// object's shared mapping (posix/named_object.h); the kernel marks it "owner died" when its owner
// thread ends, which is what Abandoned reports. On Windows (win/): the kernel's own named mutex,
// with the name as given (the logon session's namespace).
//
// A handle may be used from several threads; Open and Close must not race with other calls on
// the same handle. Closing the last handle of a process while a thread of it still owns the
// mutex is allowed (the mutex stays owned until that thread ends, as on Windows); that process
// then keeps one page mapped until it ends.

#include <memory>
#include <string>
#include <string_view>

#include "platform/object_open_status.h"

namespace zel::platform {

class NamedMutex {
public:
    enum class WaitResult { Signalled, TimedOut, Abandoned, Failed };

    NamedMutex();
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Creates or opens the mutex `name`, closing any handle held before. After AccessDenied or
    // Failed no handle is held and LastError says why.
    ObjectOpenStatus Open(std::string_view name);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    WaitResult Wait(int timeoutMs);
    bool Release();

    const std::string& LastError() const { return m_lastError; }

private:
    struct Handle;  // the system's mutex as this process holds it (posix/ or win/)
    std::unique_ptr<Handle> m_handle;
    std::string m_lastError;
};

}  // namespace zel::platform
