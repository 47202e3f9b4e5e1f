/*
 * Gives processes a named block of shared memory over NamedObject: Open maps it with no
 * initialiser and no keep-mapped callback, so a new block reads as zeros, and Data and Size read
 * through the handle until Close drops it.
 */
#include "platform/named_shared_memory.h"

#include <atomic>
#include <utility>

#include "platform/posix/named_object.h"

namespace zel::platform {

struct NamedSharedMemory::Handle {
    std::shared_ptr<NamedObject> object;
};

NamedSharedMemory::NamedSharedMemory() = default;
NamedSharedMemory::~NamedSharedMemory() { Close(); }

ObjectOpenStatus NamedSharedMemory::Open(std::string_view name, std::size_t size) {
    // Closing first means a failed open leaves nothing open, not the previous object.
    Close();
    ObjectOpenStatus status = ObjectOpenStatus::Failed;
    auto object = NamedObject::Open(ObjectKind::SharedMemory, name, size, nullptr, nullptr, status, m_lastError);
    if (object) {
        m_handle = std::make_unique<Handle>(Handle{std::move(object)});
        m_lastError.clear();
    }
    return status;
}

void NamedSharedMemory::Close() { m_handle.reset(); }

void* NamedSharedMemory::Data() const { return m_handle ? m_handle->object->Payload() : nullptr; }

std::size_t NamedSharedMemory::Size() const { return m_handle ? m_handle->object->PayloadSize() : 0; }

// Only a release fence: the mapping is already shared, so nothing is written back.
void NamedSharedMemory::Flush() const { std::atomic_thread_fence(std::memory_order_release); }

}  // namespace zel::platform
