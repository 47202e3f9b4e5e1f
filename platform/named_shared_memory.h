#pragma once
// A named shared-memory record of a fixed size, shared by all processes of the user, with the
// lifetime of a Windows page-file-backed file mapping: it exists while any process has a handle
// open (see named_object.h), and the process that creates it gets it zeroed. So a record whose
// last user ended, also by kill -9, reads as all zeros for the next one.
//
// All handles of a record, in all processes, see the same bytes at once (one shared mapping of
// one file); there is nothing to write back. Access to the bytes needs a lock of the caller's
// own choosing.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/named_object.h"

namespace zel::platform {

class NamedSharedMemory {
public:
    NamedSharedMemory() = default;
    ~NamedSharedMemory() { Close(); }
    NamedSharedMemory(const NamedSharedMemory&) = delete;
    NamedSharedMemory& operator=(const NamedSharedMemory&) = delete;

    // Creates (Created: all `size` bytes are 0) or opens (Existed) the record `name`, closing any
    // handle held before. A record that exists with another size gives Failed. After
    // AccessDenied or Failed no handle is held and LastError says why.
    ObjectOpenStatus Open(std::string_view name, std::size_t size);
    void Close();
    bool IsOpen() const { return m_object != nullptr; }

    // The record's bytes while a handle is open; null otherwise.
    void* Data() const { return m_object ? m_object->Payload() : nullptr; }
    std::size_t Size() const { return m_object ? m_object->PayloadSize() : 0; }

    // Makes this thread's writes to the record visible before what follows (a release fence).
    // Every handle maps the same pages, so no copy is ever written back.
    void Flush() const;

    const std::string& LastError() const { return m_lastError; }

private:
    std::shared_ptr<NamedObject> m_object;
    std::string m_lastError;
};

}  // namespace zel::platform
