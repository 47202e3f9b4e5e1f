#pragma once
// CICEGlobalData: the ID table, the shared record (80 bytes) listing the adapter IDs that are
// held by some process of the tool family. Its layout is shared with the maker's other tools.
//
// An entry whose in-use flag is 1 is live while its adapter's lock mutex is really held by
// someone (IsAdapterInUse); a flagged entry whose adapter lock is free is stale and anybody may
// clear it. The operations below are only called while the table's area is locked.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace zel {

struct CICEGlobalData {
    static constexpr int kEntries = 16;

    std::uint32_t m_dwAdapterId[kEntries];  // little-endian
    std::uint8_t m_bInUse[kEntries];        // 1 = the entry holds the ID of a held adapter

    // Enters id in the first free entry; when none is free, first clears every flagged entry
    // whose adapter is not in use. With 16 live entries the ID is not entered.
    void RegisterId(std::uint32_t id);
    // Frees every flagged entry holding id.
    void UnregisterId(std::uint32_t id);
    // Whether entry `index` is flagged and its adapter in use; a stale flag is cleared on the way.
    // False for an index outside 0 to 15.
    bool IsLiveEntry(int index);
    // IsLiveEntry for entries 0 to 15 in order, stopping at the first live one.
    bool HasLiveEntry();
};

static_assert(sizeof(CICEGlobalData) == 80);
static_assert(offsetof(CICEGlobalData, m_bInUse) == 64);
static_assert(std::endian::native == std::endian::little, "the table's IDs are stored little-endian");

}  // namespace zel
