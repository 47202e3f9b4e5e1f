/*
 * Opens the record through the NamedObject helper and makes Flush a release fence, because every
 * handle maps the same pages.
 */
#include "platform/named_shared_memory.h"

#include <atomic>

namespace zel::platform {

ObjectOpenStatus NamedSharedMemory::Open(std::string_view name, std::size_t size) {
    Close();
    ObjectOpenStatus status = ObjectOpenStatus::Failed;
    m_object = NamedObject::Open(ObjectKind::SharedMemory, name, size, nullptr, nullptr, status, m_lastError);
    // The error text is cleared only when an object came back, so a failed open keeps its reason.
    if (m_object) m_lastError.clear();
    return status;
}

void NamedSharedMemory::Close() { m_object.reset(); }

void NamedSharedMemory::Flush() const { std::atomic_thread_fence(std::memory_order_release); }

}  // namespace zel::platform
