#include "lock/ice_global_mutex.h"

#include <string>

#include "lock/lock_names.h"
#include "lock/object_names.h"

namespace zel {

CICEGlobalMutex::CICEGlobalMutex()
    : m_familyGuard(MakeObjectName(kFamilyGuardBaseName, kFamilyGuardSuffix)) {
    m_idTable.SetName(kIdTableBaseName);
    m_idTable.OpenArea();
}

CICEGlobalMutex::~CICEGlobalMutex() {
    m_idTable.CloseArea();
    m_familyGuard.Close();
    // The members' destructors follow: the adapter lock's releases once and closes.
}

void CICEGlobalMutex::SetAdapterId(std::uint32_t id) {
    m_adapterLock.SetName(AdapterLockBaseName(id));
    m_dwAdapterId = id;
    m_bIdSet = 1;
}

void CICEGlobalMutex::ClearAdapterId() { m_bIdSet = 0; }

bool CICEGlobalMutex::GetAdapterId(std::uint32_t& id) const {
    if (m_bIdSet == 0) return false;
    id = m_dwAdapterId;
    return true;
}

CICEGlobalData* CICEGlobalMutex::LockTable() {
    CICEGlobalData* table = m_idTable.LockData();
    return m_idTable.GetAreaLock().IsLocked() ? table : nullptr;
}

void CICEGlobalMutex::Lock() {
    m_adapterLock.CreateAndLock(0);
    if (!m_adapterLock.IsLocked()) return;  // another program holds this adapter

    m_familyGuard.CreateShared();
    if (!m_familyGuard.IsCreated()) {
        m_adapterLock.UnlockAndClose();
        return;
    }
    const bool othersHoldAdapters = m_familyGuard.AlreadyExisted();

    bool entered = false;
    if (CICEGlobalData* table = LockTable()) {
        // When others hold the guard, one of them must show a live entry; a guard without one
        // blocks the family.
        if (!othersHoldAdapters || table->HasLiveEntry()) {
            table->RegisterId(m_dwAdapterId);
            m_bRegistered = 1;
            entered = true;
        }
    }
    m_idTable.UnlockData();

    if (!entered) {
        m_familyGuard.Close();
        m_adapterLock.UnlockAndClose();
    }
}

void CICEGlobalMutex::Unlock() {
    if (m_bRegistered != 0) {
        m_bRegistered = 0;
        // Without the table's lock the entry stays; it turns stale once the adapter lock is free.
        if (CICEGlobalData* table = LockTable()) table->UnregisterId(m_dwAdapterId);
        m_idTable.UnlockData();
    }
    m_familyGuard.Close();
    m_adapterLock.UnlockAndClose();
}

bool CICEGlobalMutex::IsLocked() const { return m_adapterLock.IsLocked(); }

}  // namespace zel
