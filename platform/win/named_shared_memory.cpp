// A named shared-memory record is the kernel's own file mapping backed by the paging file: the
// system gives a new one zeroed, and it lives while any process has a handle open.

#include "platform/named_shared_memory.h"

#include <windows.h>

#include <atomic>

#include "platform/win/object_names.h"
#include "platform/win/wide_text.h"

namespace zel::platform {

// Owns one mapped view and its mapping handle; the destructor unmaps the view before closing the
// mapping, and copying is deleted.
struct NamedSharedMemory::Handle {
    Handle(HANDLE mappingHandle, void* mappedView, std::size_t recordSize)
        : mapping(mappingHandle), view(mappedView), size(recordSize) {}
    ~Handle() {
        ::UnmapViewOfFile(view);
        ::CloseHandle(mapping);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE mapping;
    void* view;
    std::size_t size;
};

NamedSharedMemory::NamedSharedMemory() = default;
NamedSharedMemory::~NamedSharedMemory() { Close(); }

ObjectOpenStatus NamedSharedMemory::Open(std::string_view name, std::size_t size) {
    // Any record held before is unmapped and closed first, so a failed Open leaves nothing open.
    Close();
    if (name.empty() || size == 0) {
        m_lastError = name.empty() ? "a named object needs a name" : "a shared record needs a size";
        return ObjectOpenStatus::Failed;
    }
    const std::wstring kernelName = win::KernelObjectName(name);
    // CreateFileMappingW takes the size as two 32-bit halves: a size of 0x100000010 gives a high
    // half of 1 and a low half of 0x10.
    const auto size64 = static_cast<unsigned long long>(size);
    HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                          static_cast<DWORD>(size64 >> 32), static_cast<DWORD>(size64 & 0xFFFFFFFFu),
                                          kernelName.c_str());
    // Read straight after the call: an existing mapping of that name is opened with
    // ERROR_ALREADY_EXISTS set, which decides Existed against Created below.
    const DWORD code = ::GetLastError();
    if (mapping == nullptr) {
        m_lastError = win::SystemError("cannot create or open the shared record " + std::string(name), code);
        return code == ERROR_ACCESS_DENIED ? ObjectOpenStatus::AccessDenied : ObjectOpenStatus::Failed;
    }
    // Maps exactly `size` bytes from offset 0, for reading and writing.
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
    if (view == nullptr) {
        m_lastError = win::SystemError("cannot map the shared record " + std::string(name));
        ::CloseHandle(mapping);
        return ObjectOpenStatus::Failed;
    }
    // An existing mapping of another size: the system rounds to pages, so ask it what it is.
    MEMORY_BASIC_INFORMATION region{};
    // Only an opened, existing mapping is checked, and only when VirtualQuery answers; a region
    // smaller than `size` means the record was made smaller than asked, and both the view and the
    // mapping are released.
    if (code == ERROR_ALREADY_EXISTS && ::VirtualQuery(view, &region, sizeof region) != 0 &&
        region.RegionSize < size) {
        m_lastError = "the shared record " + std::string(name) + " exists with another size";
        ::UnmapViewOfFile(view);
        ::CloseHandle(mapping);
        return ObjectOpenStatus::Failed;
    }
    // Size reports the size asked for here, not the page-rounded size of the mapping.
    m_handle = std::make_unique<Handle>(mapping, view, size);
    m_lastError.clear();
    return code == ERROR_ALREADY_EXISTS ? ObjectOpenStatus::Existed : ObjectOpenStatus::Created;
}

void NamedSharedMemory::Close() { m_handle.reset(); }

// Null, like Size's 0, when no record is open.
void* NamedSharedMemory::Data() const { return m_handle ? m_handle->view : nullptr; }

std::size_t NamedSharedMemory::Size() const { return m_handle ? m_handle->size : 0; }

// Only a release fence within this process: it orders the writes before it and calls no system
// function.
void NamedSharedMemory::Flush() const { std::atomic_thread_fence(std::memory_order_release); }

}  // namespace zel::platform
