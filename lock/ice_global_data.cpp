/*
 * Maintains the shared ID table; whether a flagged entry is live is re-read from its adapter's
 * lock mutex each time, and stale flags are cleared.
 */
#include "lock/ice_global_data.h"

#include "lock/adapter_in_use.h"

namespace zel {
namespace {

// Takes the lowest free entry; false when all 16 are flagged.
bool EnterInFreeEntry(CICEGlobalData& table, std::uint32_t id) {
    for (int i = 0; i < CICEGlobalData::kEntries; ++i) {
        if (table.m_bInUse[i] == 0) {
            table.m_dwAdapterId[i] = id;
            table.m_bInUse[i] = 1;
            return true;
        }
    }
    return false;
}

}  // namespace

void CICEGlobalData::RegisterId(std::uint32_t id) {
    if (EnterInFreeEntry(*this, id)) return;
    // Reached only when the table is full: every entry whose adapter lock is free is cleared, then
    // the retry takes the first freed slot.
    for (int i = 0; i < kEntries; ++i) {
        if (!IsAdapterInUse(m_dwAdapterId[i])) m_bInUse[i] = 0;
    }
    EnterInFreeEntry(*this, id);
}

void CICEGlobalData::UnregisterId(std::uint32_t id) {
    for (int i = 0; i < kEntries; ++i) {
        // Clears every match, so an ID entered twice loses all its entries.
        if (m_bInUse[i] == 1 && m_dwAdapterId[i] == id) m_bInUse[i] = 0;
    }
}

bool CICEGlobalData::IsLiveEntry(int index) {
    if (index < 0 || index >= kEntries) return false;
    const auto i = static_cast<std::size_t>(index);
    if (m_bInUse[i] == 0) return false;
    if (IsAdapterInUse(m_dwAdapterId[i])) return true;
    m_bInUse[i] = 0;
    return false;
}

bool CICEGlobalData::HasLiveEntry() {
    for (int i = 0; i < kEntries; ++i) {
        if (IsLiveEntry(i)) return true;
    }
    return false;
}

}  // namespace zel
