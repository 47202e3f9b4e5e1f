#pragma once
// ShareArea<T>: a named shared-memory record of type T, guarded by a named mutex
// (COneInstance2). With base name B the record is "B-12d3688b-44c0-412a-85dd-5ebcfea9f503" and
// its mutex "B-5004780a-b256-43f3-88f5-1c1a798e40b3", each cut to 127 characters; every process
// that uses the same base attaches the same record and the same mutex. The process that creates
// the record finds it zeroed; it lives while any process has it open.
//
// The record is read and written only between LockData and UnlockData. Data refuses (throws
// ShareAreaNotLocked, lock/lock_errors.h) whenever this object does not hold its lock: the
// area was never opened, the mutex could not be made, or the last wait did not end signalled
// (an abandoned wait, see one_instance2.h, is not a lock).
//
// Not for concurrent use from several threads; one thread at a time may use an object.

#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>

#include "lock/lock_errors.h"
#include "lock/object_names.h"
#include "lock/one_instance2.h"
#include "platform/named_shared_memory.h"

namespace zel {

template <class T>
class ShareArea {
    static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>,
                  "a shared record is plain bytes shared with other processes");

public:
    ShareArea() = default;
    // Under the area lock (waiting without limit): unmap, close the mapping; then release and
    // close the lock. A failing release is swallowed here (a destructor cannot throw).
    virtual ~ShareArea() {
        m_areaLock.Lock(-1);
        DropMapping();
        try {
            m_areaLock.Unlock();
        } catch (const LockReleaseRefused&) {
        }
        m_areaLock.Close();
    }
    ShareArea(const ShareArea&) = delete;
    ShareArea& operator=(const ShareArea&) = delete;

    virtual void SetName(std::string_view base) {
        m_szMappingName = MakeObjectName(base, kMappingNameSuffix);
        m_areaLock.SetName(base);
    }

    virtual void CloseArea() {
        m_areaLock.Lock(-1);
        DropMapping();
        m_areaLock.Unlock();
        m_areaLock.Close();
    }

    // Attaches the record: creates or opens the mutex and, under it, the record (zeroed when
    // this call created it). Without a mapping the area has no record (Data then gives null).
    virtual void OpenArea() {
        m_areaLock.Create();
        m_areaLock.Lock(-1);
        bool created = false;
        if (!m_hMapping.IsOpen()) {
            created = m_hMapping.Open(m_szMappingName, sizeof(T)) == platform::ObjectOpenStatus::Created;
        }
        if (m_pData == nullptr && m_hMapping.IsOpen()) m_pData = static_cast<T*>(m_hMapping.Data());
        if (m_pData != nullptr && created) std::memset(static_cast<void*>(m_pData), 0, sizeof(T));
        m_areaLock.Unlock();
    }

    // The record (null when there is none) while this object holds the area lock.
    virtual T* Data() {
        if (!m_areaLock.IsLocked()) throw ShareAreaNotLocked();
        return m_pData;
    }

    // Takes the area lock, waiting without limit, and returns the record pointer; whether the
    // lock was really obtained is what Data checks.
    virtual T* LockData() {
        m_areaLock.Lock(-1);
        return m_pData;
    }

    virtual void UnlockData() {
        if (m_pData != nullptr) m_hMapping.Flush();
        m_areaLock.Unlock();
    }

    const std::string& GetMappingName() const { return m_szMappingName; }
    const COneInstance2& GetAreaLock() const { return m_areaLock; }
    bool HasRecord() const { return m_pData != nullptr; }

private:
    void DropMapping() {
        m_pData = nullptr;
        m_hMapping.Close();
    }

    platform::NamedSharedMemory m_hMapping;
    T* m_pData = nullptr;
    std::string m_szMappingName;
    COneInstance2 m_areaLock;
};

// The areas one transaction locks: a transport owns one such list holding exactly one area.
template <class T>
using ShareAreaList = std::list<ShareArea<T>>;

}  // namespace zel
