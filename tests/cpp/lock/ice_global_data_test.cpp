/*
 * Tests the adapter table CICEGlobalData and IsAdapterInUse, with adapters held by a scripted
 * child process, by other threads of this process through HeldAdapters, and by the calling
 * thread's own lock. Each test works on a table it owns and edits directly, so entries can be set
 * up without going through RegisterId. The rules checked are that an entry counts only while its
 * adapter is really held, that a stale entry is cleared once it is looked at, and that a full
 * table takes a new ID only by clearing stale entries.
 */
#include "lock/ice_global_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "lock/adapter_in_use.h"
#include "lock/support/held_adapters.h"
#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"

namespace zel {
namespace {

using test::ChildProcess;
using test::HeldAdapters;

class CICEGlobalDataTest : public test::ObjectsFolderTest {
protected:
    // Value-initialised, so every entry starts free.
    CICEGlobalData m_table{};

    // Marks an entry taken directly, without RegisterId's search or its clearing of stale entries.
    void Flag(int index, std::uint32_t id) {
        m_table.m_dwAdapterId[index] = id;
        m_table.m_bInUse[index] = 1;
    }
};

TEST_F(CICEGlobalDataTest, IsAdapterInUseSeesOtherHoldersButNotTheCallingThreadsOwnLock) {
    EXPECT_FALSE(IsAdapterInUse(0x11));
    ChildProcess child;
    ASSERT_EQ(child.Ask("bind 11"), "ok");
    ASSERT_EQ(child.Ask("global-lock"), "locked");
    EXPECT_TRUE(IsAdapterInUse(0x11));
    EXPECT_FALSE(IsAdapterInUse(0x12));
    {
        // Held by another thread of this process, which counts as in use just like another
        // process.
        HeldAdapters held({0x12});
        EXPECT_TRUE(IsAdapterInUse(0x12)) << "another thread of this process holds it";
    }
    COneInstance2 own;
    own.SetName(AdapterLockBaseName(0x13));
    own.CreateAndLock(0);
    ASSERT_TRUE(own.IsLocked());
    // The thread that owns the adapter lock can take it again, so it does not see its own adapter
    // as taken. The child still sees it as in use.
    EXPECT_FALSE(IsAdapterInUse(0x13)) << "the owner thread takes its own lock again";
    EXPECT_EQ(child.Ask("in-use 13"), "in-use");
    EXPECT_TRUE(own.IsLocked());
}

TEST_F(CICEGlobalDataTest, RegisterTakesTheFirstFreeEntryAndUnregisterFreesEveryMatch) {
    // Duplicates are not merged: 0xA takes two entries, UnregisterId clears both, and 0xC then
    // reuses the first free one, entry 0.
    m_table.RegisterId(0xA);
    m_table.RegisterId(0xB);
    m_table.RegisterId(0xA);
    EXPECT_EQ(m_table.m_dwAdapterId[0], 0xAu);
    EXPECT_EQ(m_table.m_dwAdapterId[1], 0xBu);
    EXPECT_EQ(m_table.m_dwAdapterId[2], 0xAu);
    m_table.UnregisterId(0xA);
    EXPECT_EQ(m_table.m_bInUse[0], 0);
    EXPECT_EQ(m_table.m_bInUse[1], 1);
    EXPECT_EQ(m_table.m_bInUse[2], 0);
    m_table.RegisterId(0xC);
    EXPECT_EQ(m_table.m_dwAdapterId[0], 0xCu);
    EXPECT_EQ(m_table.m_bInUse[0], 1);
}

TEST_F(CICEGlobalDataTest, ALiveEntryNeedsItsAdapterHeldAndAStaleOneIsClearedWhenMet) {
    HeldAdapters held({0x21});
    // Nobody holds 0x20, so looking at entry 0 clears its in-use flag.
    Flag(0, 0x20);  // stale: nobody holds 0x20
    Flag(1, 0x21);
    EXPECT_FALSE(m_table.IsLiveEntry(0));
    EXPECT_EQ(m_table.m_bInUse[0], 0);
    EXPECT_TRUE(m_table.IsLiveEntry(1));
    EXPECT_EQ(m_table.m_bInUse[1], 1);
    EXPECT_FALSE(m_table.IsLiveEntry(2));
    // Indexes outside the table are not live rather than read.
    EXPECT_FALSE(m_table.IsLiveEntry(-1));
    EXPECT_FALSE(m_table.IsLiveEntry(16));
}

TEST_F(CICEGlobalDataTest, AFullTableMakesRoomByClearingStaleEntries) {
    HeldAdapters held({0x31, 0x33});
    for (int i = 0; i < CICEGlobalData::kEntries; ++i) Flag(i, 0x30u + static_cast<std::uint32_t>(i));
    // Only 0x31 and 0x33 are held, so every other entry is stale. Registering clears them, reuses
    // entry 0 for 0x99, and keeps entries 1 and 3.
    m_table.RegisterId(0x99);
    EXPECT_EQ(m_table.m_dwAdapterId[0], 0x99u);
    for (int i = 1; i < CICEGlobalData::kEntries; ++i) {
        EXPECT_EQ(m_table.m_bInUse[i], (i == 1 || i == 3) ? 1 : 0) << "entry " << i;
    }
}

TEST_F(CICEGlobalDataTest, AFullTableOfLiveEntriesTakesNoMore) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < CICEGlobalData::kEntries; ++i) ids.push_back(0x40u + static_cast<std::uint32_t>(i));
    HeldAdapters held(ids);
    for (int i = 0; i < CICEGlobalData::kEntries; ++i) Flag(i, ids[static_cast<std::size_t>(i)]);
    const CICEGlobalData before = m_table;
    // With every entry held there is no stale one to clear, and the table is left unchanged byte
    // for byte.
    m_table.RegisterId(0x99);
    EXPECT_EQ(std::memcmp(&before, &m_table, sizeof m_table), 0);
}

}  // namespace
}  // namespace zel
