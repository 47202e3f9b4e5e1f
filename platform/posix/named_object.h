#pragma once
// One named object as this process sees it: a small file in the user's object namespace
// (object_namespace.h), mapped into memory, whose lifetime follows the handles that are open on
// it in all processes, as a Windows kernel object's does.
//
// How the lifetime works. Every process that has the object open holds one open file
// description of the object's file with a shared OFD lock (fcntl F_OFD_SETLK) on byte 1, the
// reference lock. The kernel drops that lock when the process closes the file or ends in any
// way, kill -9 included. The object therefore exists exactly while someone holds a reference
// lock; the file alone proves nothing. Deciding that (opening, creating, letting go of the last
// reference) happens under an exclusive OFD lock on byte 0, the gate, so those steps never
// interleave between processes:
//   - open: open or create the file, take the gate; a file that was unlinked meanwhile is
//     dropped and the open starts over. Someone holds a reference: the object exists (Existed).
//     Nobody does and the file is empty: it is a new object; it is sized (so it reads as zeros)
//     and initialised (Created). Nobody does but the file has content: it is what is left of an
//     object whose last user ended without closing; it is unlinked and the open starts over with
//     a new file, so nothing left of an old object is ever read as live, and a process that
//     still maps the old file never shares memory with the new object. Then the reference lock
//     is taken and the gate let go.
//   - close of the last handle in this process: take the gate, drop the reference; when no other
//     reference remains the file is unlinked. Closing the file lets go of the gate.
// A process opens each object once (one file description, one mapping); all its handles of the
// same name share them, so a second open in the same process reports Existed.
//
// Handles are not inherited: a child made by fork() must not use the handles it inherited (file
// descriptors are close-on-exec, and an exec'd program opens its own).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/object_namespace.h"
#include "platform/object_open_status.h"

namespace zel::platform {

class NamedObject {
public:
    // Called once on a Created object, with the zeroed payload; false makes the open fail.
    using Initialise = bool (*)(void* payload);
    // Called when this process closes the object; true keeps the mapping alive until the process
    // ends (for a mutex still owned by a thread of this process, whose robust-list entry points
    // into the mapping).
    using KeepMapped = bool (*)(const void* payload);

    // Opens (or creates) the object `name` of `kind` with a payload of `payloadSize` bytes.
    // Returns null for AccessDenied and Failed, with a clear reason in `error`.
    static std::shared_ptr<NamedObject> Open(ObjectKind kind, std::string_view name, std::size_t payloadSize,
                                             Initialise initialise, KeepMapped keepMapped, ObjectOpenStatus& status,
                                             std::string& error);

    // The last handle of this process closed: lets go of the reference (see above).
    ~NamedObject();
    NamedObject(const NamedObject&) = delete;
    NamedObject& operator=(const NamedObject&) = delete;

    void* Payload() const { return m_pPayload; }
    std::size_t PayloadSize() const { return m_nPayloadSize; }
    const std::string& Path() const { return m_path; }

private:
    NamedObject(std::string path, int fd, void* mapping, std::size_t mappingSize, std::size_t payloadSize,
                KeepMapped keepMapped);

    std::string m_path;
    int m_fd;
    void* m_pMapping;
    std::size_t m_nMappingSize;
    void* m_pPayload;
    std::size_t m_nPayloadSize;
    KeepMapped m_keepMapped;
};

}  // namespace zel::platform
