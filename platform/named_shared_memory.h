#pragma once
// A named shared-memory record of a fixed size, shared by all processes of the user, with the
// lifetime of a Windows page-file-backed file mapping: it exists while any process has a handle
// open, and the process that creates it gets it zeroed. So a record whose last user ended, also
// by kill -9, reads as all zeros for the next one. On Linux (posix/) it is a named object's
// mapping (posix/named_object.h); on Windows (win/) the kernel's own named file mapping, backed
// by the paging file, with the name as given (the logon session's namespace).
//
// All handles of a record, in all processes, see the same bytes at once (one shared mapping of
// one file); there is nothing to write back. Access to the bytes needs a lock of the caller's
// own choosing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/object_open_status.h"

namespace zel::platform {

class NamedSharedMemory {
public:
    NamedSharedMemory();
    ~NamedSharedMemory();
    NamedSharedMemory(const NamedSharedMemory&) = delete;
    NamedSharedMemory& operator=(const NamedSharedMemory&) = delete;

    // Creates (Created: all `size` bytes are 0) or opens (Existed) the record `name`, closing any
    // handle held before. A record that exists with another size gives Failed. After
    // AccessDenied or Failed no handle is held and LastError says why.
    ObjectOpenStatus Open(std::string_view name, std::size_t size);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // The record's bytes while a handle is open; null otherwise.
    void* Data() const;
    std::size_t Size() const;

    // Makes this thread's writes to the record visible before what follows (a release fence).
    // Every handle maps the same pages, so no copy is ever written back.
    void Flush() const;

    const std::string& LastError() const { return m_lastError; }

private:
    struct Handle;  // the system's mapping as this process holds it (posix/ or win/)
    std::unique_ptr<Handle> m_handle;
    std::string m_lastError;
};

}  // namespace zel::platform
