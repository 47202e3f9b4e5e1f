/*
 * Tests CICEGlobalMutex across processes. Each test starts ChildProcess helpers that bind and hold
 * adapters or open named objects. It then binds and locks its own instance and checks three things
 * from outside: the flagged entries of the shared ID table, IsAdapterInUse, and whether the named
 * mutexes and the family guard exist. The cases cover the unbound state, naming, two adapters side
 * by side, a refused second holder, a stale entry left by a killed holder, a guard with no live
 * entry, a full table, destruction while held, and a table that cannot be used or mapped.
 */
#include "lock/ice_global_mutex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lock/adapter_in_use.h"
#include "lock/lock_names.h"
#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"

namespace zel {
namespace {

using test::ChildProcess;
using Entries = std::vector<std::pair<std::uint32_t, int>>;  // (ID, entry index) of flagged entries

// Fixture helpers shared by every test: reading the table as an outside tool would, starting a
// child that holds an adapter, and binding then locking in one call.
class CICEGlobalMutexTest : public test::ObjectsFolderTest {
protected:
    // The flagged entries of the shared ID table, read under its lock as any tool would.
    static Entries FlaggedEntries() {
        // Opened by the table's base name, so it meets the same shared record and mutex that every
        // CICEGlobalMutex uses.
        ShareArea<CICEGlobalData> table;
        table.SetName(kIdTableBaseName);
        table.OpenArea();
        // The record is reachable only while its lock is held, so the read is taken under LockData
        // and matches what the lock under test sees.
        table.LockData();
        Entries entries;
        const CICEGlobalData* data = table.Data();
        // If Data() yields null the loop does not run, and the result is an empty list rather than
        // a crash.
        for (int i = 0; data != nullptr && i < CICEGlobalData::kEntries; ++i) {
            // The entry index is kept with the ID so tests can check placement, e.g. a second
            // adapter lands in slot 1 as {2, 1}.
            if (data->m_bInUse[i] != 0) entries.emplace_back(data->m_dwAdapterId[i], i);
        }
        // Released before returning so that child processes and the lock under test can reach the
        // table again.
        table.UnlockData();
        return entries;
    }

    // A child process that holds adapter `id` through its own CICEGlobalMutex.
    static std::unique_ptr<ChildProcess> Holder(std::uint32_t id) {
        auto child = std::make_unique<ChildProcess>();
        char bind[32];
        // The ID goes to the child in hex, e.g. 0x100 becomes "bind 100".
        std::snprintf(bind, sizeof bind, "bind %x", id);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function; the child
        // is returned even when a step fails.
        EXPECT_EQ(child->Ask(bind), "ok");
        EXPECT_EQ(child->Ask("global-lock"), "locked") << "holder of " << id;
        return child;
    }

    // Binding must come before Lock, since Lock on an unbound instance takes nothing; the result
    // is read back through IsLocked.
    static bool LockAdapter(CICEGlobalMutex& lock, std::uint32_t id) {
        lock.SetAdapterId(id);
        lock.Lock();
        return lock.IsLocked();
    }
};

TEST_F(CICEGlobalMutexTest, StartsUnboundWithAZeroTable) {
    CICEGlobalMutex lock;
    std::uint32_t id = 7;
    // Unbound: GetAdapterId reports false.
    EXPECT_FALSE(lock.GetAdapterId(id));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.GetKnownAdapters().empty());
    EXPECT_TRUE(FlaggedEntries().empty());
    lock.Lock();
    // Lock needs a bound adapter, so this Lock leaves the instance unlocked.
    EXPECT_FALSE(lock.IsLocked()) << "no adapter bound: nothing to lock";

    lock.SetAdapterId(0xABCDEF01);
    ASSERT_TRUE(lock.GetAdapterId(id));
    EXPECT_EQ(id, 0xABCDEF01u);
    lock.ClearAdapterId();
    EXPECT_FALSE(lock.GetAdapterId(id));
    // The known-adapter list is stored and returned in the given order.
    lock.SetKnownAdapters({1, 5, 9});
    EXPECT_EQ(lock.GetKnownAdapters(), (std::vector<std::uint32_t>{1, 5, 9}));
}

TEST_F(CICEGlobalMutexTest, NamesTheAdapterLockAfterTheId) {
    // The lock name is the prefix plus the ID as eight lowercase hex digits, with leading zeros
    // kept.
    EXPECT_EQ(AdapterLockBaseName(0x00ab12cd), "ICEGlobalMutex00ab12cd");
    CICEGlobalMutex lock;
    ASSERT_TRUE(LockAdapter(lock, 0x00ab12cd));
    ChildProcess child;
    // "existed" shows that this process's Lock created the adapter mutex under the suffixed name.
    ASSERT_EQ(child.Ask("mutex ICEGlobalMutex00ab12cd-5004780a-b256-43f3-88f5-1c1a798e40b3"), "existed");
    // A zero wait that times out shows the mutex is held by this process.
    EXPECT_EQ(child.Ask("wait 0"), "timeout");
    EXPECT_EQ(child.Ask("mutex ZelvoraICEUSB-5004780a-b256-43f3-88f5-1c1a798e40a2"), "existed") << "family guard";
    // While a lock is held, the table's record and the table's own mutex exist too.
    EXPECT_EQ(child.Ask("record ICEGlobalData-12d3688b-44c0-412a-85dd-5ebcfea9f503 80"), "existed");
    EXPECT_EQ(child.Ask("mutex ICEGlobalData-5004780a-b256-43f3-88f5-1c1a798e40b3"), "existed");
}

TEST_F(CICEGlobalMutexTest, TwoProcessesWithDifferentAdaptersBothLock) {
    // The child holder takes the first free entry, index 0.
    auto first = Holder(1);
    CICEGlobalMutex lock;
    // The family guard already exists here, but a live entry behind it lets a different adapter
    // through.
    ASSERT_TRUE(LockAdapter(lock, 2)) << "the guard exists and the first holder's entry is live";
    EXPECT_TRUE(lock.IsRegistered());
    // The new entry takes the next free slot, 1.
    EXPECT_EQ(FlaggedEntries(), (Entries{{1, 0}, {2, 1}}));
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    // Unlock removes only this process's entry; the child's entry 0 stays.
    EXPECT_EQ(FlaggedEntries(), (Entries{{1, 0}}));
    EXPECT_TRUE(IsAdapterInUse(1));
    EXPECT_FALSE(IsAdapterInUse(2));
}

TEST_F(CICEGlobalMutexTest, ASecondProcessOnTheSameAdapterIsRefusedAtOnce) {
    auto first = Holder(1);
    CICEGlobalMutex lock;
    // Same adapter as a live holder: Lock returns refused without waiting for the holder.
    EXPECT_FALSE(LockAdapter(lock, 1));
    std::uint32_t id = 0;
    // A refused Lock keeps the binding, so a later Lock needs no new SetAdapterId.
    EXPECT_TRUE(lock.GetAdapterId(id)) << "still bound";
    EXPECT_FALSE(lock.IsRegistered());
    EXPECT_EQ(FlaggedEntries(), (Entries{{1, 0}}));
    // Once the holder releases, the still-bound instance locks on its next call.
    EXPECT_EQ(first->Ask("global-unlock"), "ok");
    lock.Lock();
    EXPECT_TRUE(lock.IsLocked()) << "free again";
}

TEST_F(CICEGlobalMutexTest, AStaleEntryOfAKilledHolderIsClearedWhenFound) {
    CICEGlobalMutex lock;  // keeps the table alive across the holders
    auto killed = Holder(1);
    auto live = Holder(3);
    ASSERT_EQ(FlaggedEntries(), (Entries{{1, 0}, {3, 1}}));
    // Kill9 gives the holder no chance to clear its entry, so entry 0 stays flagged.
    killed->Kill9();
    EXPECT_EQ(FlaggedEntries(), (Entries{{1, 0}, {3, 1}})) << "a killed holder cannot tidy up";
    // Locking finds the dead holder's entry and clears it. The new ID reuses slot 0, giving {2,
    // 0}, while the live holder of 3 keeps slot 1.
    ASSERT_TRUE(LockAdapter(lock, 2));
    EXPECT_EQ(FlaggedEntries(), (Entries{{2, 0}, {3, 1}}));
}

TEST_F(CICEGlobalMutexTest, AFamilyGuardWithoutALiveEntryBlocksEveryLock) {
    // A child creates the guard without any table entry behind it.
    ChildProcess guard;
    ASSERT_EQ(guard.Ask("guard"), "created");
    CICEGlobalMutex lock;
    // Refused for every ID, up to the largest 32-bit value.
    for (std::uint32_t id : {1u, 2u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(LockAdapter(lock, id)) << id;
        EXPECT_FALSE(IsAdapterInUse(id)) << "a refused lock holds nothing";
    }
    EXPECT_TRUE(FlaggedEntries().empty());
    // With the guard closed the same instance locks.
    ASSERT_EQ(guard.Ask("close-guard"), "ok");
    EXPECT_TRUE(LockAdapter(lock, 1));
}

TEST_F(CICEGlobalMutexTest, TheSeventeenthHolderLocksWithoutAnEntryAndUnlocksNormally) {
    std::vector<std::unique_ptr<ChildProcess>> holders;
    Entries full;
    // Sixteen holders, IDs 0x100 to 0x10F in entries 0 to 15; the test treats this as a full
    // table.
    for (std::uint32_t k = 0; k < 16; ++k) {
        holders.push_back(Holder(0x100 + k));
        full.emplace_back(0x100 + k, static_cast<int>(k));
    }
    ASSERT_EQ(FlaggedEntries(), full);
    CICEGlobalMutex lock;
    // With no free entry the lock still succeeds; it simply registers nothing.
    ASSERT_TRUE(LockAdapter(lock, 0x200));
    EXPECT_EQ(FlaggedEntries(), full);
    ChildProcess other;
    // Another process still sees adapter 0x200 taken, because the adapter mutex is held even
    // without a table entry.
    EXPECT_EQ(other.Ask("in-use 200"), "in-use");
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    // Unlock of an unregistered lock leaves the table as it was.
    EXPECT_EQ(FlaggedEntries(), full);
    EXPECT_EQ(other.Ask("in-use 200"), "free");
}

TEST_F(CICEGlobalMutexTest, UnlockWithoutLockRemovesNoEntry) {
    auto holder = Holder(1);
    CICEGlobalMutex lock;
    lock.SetAdapterId(1);
    // Unlock on an instance that never locked must not touch another process's entry for the same
    // ID.
    lock.Unlock();
    EXPECT_EQ(FlaggedEntries(), (Entries{{1, 0}}));
    EXPECT_TRUE(IsAdapterInUse(1));
}

TEST_F(CICEGlobalMutexTest, DestroyedWhileHeldItFreesTheAdapterAndLeavesAStaleEntry) {
    // Keeps the table open, so the entry left by the destroyed lock can still be read.
    CICEGlobalMutex keeper;
    {
        CICEGlobalMutex lock;
        ASSERT_TRUE(LockAdapter(lock, 5));
    }
    // Destroying the instance while it was held frees the adapter mutex.
    EXPECT_FALSE(IsAdapterInUse(5));
    // The destructor does not clear the table entry: slot 0 stays flagged for 5.
    EXPECT_EQ(FlaggedEntries(), (Entries{{5, 0}}));
    ChildProcess guard;
    // "created" shows the guard was gone; the destroyed lock had its last handle.
    EXPECT_EQ(guard.Ask("guard"), "created") << "the guard went with its last handle";
}

TEST_F(CICEGlobalMutexTest, LockFailsCleanlyWhenTheTableCannotBeUsed) {
    // The table's own lock, abandoned by a holder killed in the middle of an update.
    CICEGlobalMutex lock;
    {
        // The child opens the table's mutex, takes it and is killed while holding it, which
        // abandons it.
        ChildProcess tableHolder;
        ASSERT_EQ(tableHolder.Ask("mutex ICEGlobalData-5004780a-b256-43f3-88f5-1c1a798e40b3"), "existed");
        ASSERT_EQ(tableHolder.Ask("wait -1"), "signalled");
        tableHolder.Kill9();
    }
    // The first Lock after the abandonment is refused and takes neither the adapter nor the guard.
    EXPECT_FALSE(LockAdapter(lock, 1));
    EXPECT_FALSE(IsAdapterInUse(1));
    ChildProcess guard;
    EXPECT_EQ(guard.Ask("guard"), "created") << "the refused lock kept no guard";
    EXPECT_EQ(guard.Ask("close-guard"), "ok");
    // The abandoned wait handed the table mutex back, so the next Lock succeeds.
    EXPECT_TRUE(LockAdapter(lock, 1)) << "the next try goes through";
    lock.Unlock();
}

TEST_F(CICEGlobalMutexTest, LockFailsCleanlyWhenTheTableIsNotMapped) {
    // A record of the table's name but the wrong size: this process gets no table record.
    ChildProcess squatter;
    // The child creates the table's record with a size of 4, which is not the table's size.
    ASSERT_EQ(squatter.Ask("record ICEGlobalData-12d3688b-44c0-412a-85dd-5ebcfea9f503 4"), "created");
    CICEGlobalMutex lock;
    EXPECT_FALSE(LockAdapter(lock, 1));
    EXPECT_FALSE(IsAdapterInUse(1));
    // Unlock after a refused Lock must do nothing harmful.
    lock.Unlock();
}

}  // namespace
}  // namespace zel
