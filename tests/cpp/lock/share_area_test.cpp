/*
 * Tests ShareArea over the four-byte TagRecord, ShareAreaList and ScopedShareLock. They act as
 * transports do: a named shared record guarded by a named mutex, with Data() reachable only under
 * the lock, and a tag advanced by link::NextTag inside each transaction. A fixture-held list stays
 * open for the whole test, while child processes open the same names and run transactions from
 * outside. The cases cover naming, access only under the lock, sharing the tag across processes,
 * the wrap after 127, waiting for a holder, a holder killed with SIGKILL, a record recreated after
 * its last user died, nesting and exceptions in ScopedShareLock, and cleanup once every user
 * closed.
 */
#include "lock/share_area.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "link/framing.h"
#include "lock/scoped_share_lock.h"
#include "lock/support/tag_record.h"
#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"

namespace zel {
namespace {

using test::ChildProcess;
using Area = ShareArea<test::TagRecord>;

// Turns Data()'s failure into its message, and success into "", so tests can compare lock states
// as strings.
std::string DataError(Area& area) {
    try {
        area.Data();
        return "";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

// One transaction as the transports make it: lock, advance the tag, unlock.
int Transact(ShareAreaList<test::TagRecord>& areas) {
    // Locks the list's area for the scope and releases it on any exit, including an early return
    // or an exception.
    ScopedShareLock<Area> lock(&areas);
    test::TagRecord* record = areas.front().Data();
    // -1 marks a record that could not be reached, so it cannot be mistaken for a tag.
    if (record == nullptr) return -1;
    // NextTag advances the tag and wraps 127 to 0.
    record->m_bLastTag = link::NextTag(record->m_bLastTag);
    return record->m_bLastTag;
}

class ShareAreaTest : public test::ObjectsFolderTest {
protected:
    // A transport's list: one area, named after the device and opened.
    ShareAreaList<test::TagRecord>& OpenList(const std::string& base) {
        // The list is the fixture's member, so it stays open after the helper returns and until
        // the test ends or clears it.
        m_areas.emplace_back();
        m_areas.front().SetName(base);
        m_areas.front().OpenArea();
        return m_areas;
    }
    ShareAreaList<test::TagRecord> m_areas;
};

TEST_F(ShareAreaTest, NamesTheRecordAndItsMutexAfterTheBase) {
    Area area;
    area.SetName("dev1");
    EXPECT_EQ(area.GetMappingName(), "dev1-12d3688b-44c0-412a-85dd-5ebcfea9f503");
    EXPECT_EQ(area.GetAreaLock().GetName(), "dev1-5004780a-b256-43f3-88f5-1c1a798e40b3");
    area.OpenArea();
    ChildProcess child;
    // The child opens the record with size 4, the size of TagRecord.
    EXPECT_EQ(child.Ask("record dev1-12d3688b-44c0-412a-85dd-5ebcfea9f503 4"), "existed");
    EXPECT_EQ(child.Ask("mutex dev1-5004780a-b256-43f3-88f5-1c1a798e40b3"), "existed");
}

TEST_F(ShareAreaTest, TheRecordIsReachableOnlyUnderTheLock) {
    Area area;
    EXPECT_EQ(DataError(area), "share area not locked");
    area.LockData();
    // LockData on an area that was never opened has nothing to lock, so Data still throws.
    EXPECT_EQ(DataError(area), "share area not locked") << "never opened: nothing to lock";
    area.SetName("dev1");
    area.OpenArea();
    EXPECT_EQ(DataError(area), "share area not locked");
    // Once opened, LockData returns the record and Data becomes reachable.
    ASSERT_NE(area.LockData(), nullptr);
    EXPECT_EQ(DataError(area), "");
    area.UnlockData();
    EXPECT_EQ(DataError(area), "share area not locked");
    area.CloseArea();
    // CloseArea drops the record, and a later LockData locks nothing.
    EXPECT_FALSE(area.HasRecord());
    area.LockData();
    EXPECT_EQ(DataError(area), "share area not locked") << "closed";
}

TEST_F(ShareAreaTest, TwoProcessesOnOneAdapterShareTheTag) {
    auto& areas = OpenList("dev1");
    EXPECT_EQ(Transact(areas), 1) << "a fresh record starts at 0; the first command carries tag 1";
    ChildProcess child;
    ASSERT_EQ(child.Ask("area dev1"), "ok");
    // Both processes advance one shared tag, so the sequence runs 1 to 5 whichever process sends.
    EXPECT_EQ(child.Ask("transact"), "2");
    EXPECT_EQ(child.Ask("transact"), "3");
    EXPECT_EQ(Transact(areas), 4);
    EXPECT_EQ(child.Ask("transact"), "5");
    // Another adapter has a record of its own.
    ChildProcess other;
    ASSERT_EQ(other.Ask("area dev2"), "ok");
    // A different base name means a separate record, so its first transaction again gives 1.
    EXPECT_EQ(other.Ask("transact"), "1");
}

TEST_F(ShareAreaTest, TheTagWrapsAfter127) {
    auto& areas = OpenList("dev1");
    // Tags 1 to 127, then 0 and 1: the tag stays within 0 to 127.
    for (int i = 1; i <= 127; ++i) ASSERT_EQ(Transact(areas), i);
    EXPECT_EQ(Transact(areas), 0);
    EXPECT_EQ(Transact(areas), 1);
}

TEST_F(ShareAreaTest, AProcessThatStartsWhileAnotherHoldsTheAreaWaitsForIt) {
    ChildProcess holder;
    ASSERT_EQ(holder.Ask("area dev1"), "ok");
    ASSERT_EQ(holder.Ask("lock-area"), "locked");
    ASSERT_EQ(holder.Ask("advance"), "1");

    ChildProcess latecomer;
    latecomer.Send("area dev1");
    // Opening the area takes its lock, so while the holder has it the latecomer cannot answer
    // within 300.
    EXPECT_FALSE(latecomer.ReadLine(300)) << "opening the area waits for its lock";
    ASSERT_EQ(holder.Ask("unlock-area"), "ok");
    EXPECT_EQ(latecomer.ReadLine(5000), "ok");

    ASSERT_EQ(holder.Ask("lock-area"), "locked");
    latecomer.Send("transact");
    EXPECT_FALSE(latecomer.ReadLine(300)) << "its first transaction waits too";
    ASSERT_EQ(holder.Ask("advance"), "2");
    ASSERT_EQ(holder.Ask("unlock-area"), "ok");
    // The holder advanced to 2 while the latecomer waited, so its transaction gives 3.
    EXPECT_EQ(latecomer.ReadLine(5000), "3");
}

TEST_F(ShareAreaTest, AHolderKilledWithSigkillCostsTheNextWaiterOneAccess) {
    auto& areas = OpenList("dev1");
    EXPECT_EQ(Transact(areas), 1);
    ChildProcess holder;
    ASSERT_EQ(holder.Ask("area dev1"), "ok");
    ASSERT_EQ(holder.Ask("lock-area"), "locked");
    ASSERT_EQ(holder.Ask("advance"), "2");
    // The holder dies holding the area's mutex, which abandons it.
    holder.Kill9();

    Area& area = areas.front();
    area.LockData();
    // LockData returns after the abandoned wait, but that wait is not a lock, so Data still
    // throws.
    EXPECT_EQ(DataError(area), "share area not locked") << "an abandoned wait is not a lock";
    area.UnlockData();
    // The record kept the dead holder's 2, so the next real transaction gives 3.
    EXPECT_EQ(Transact(areas), 3) << "a later lock succeeds; the record outlived the holder";
    ChildProcess next;
    ASSERT_EQ(next.Ask("area dev1"), "ok");
    EXPECT_EQ(next.Ask("transact"), "4") << "and nobody stays locked out";
}

TEST_F(ShareAreaTest, ARecordWhoseLastUserWasKilledStartsAgainAtZero) {
    ChildProcess child;
    ASSERT_EQ(child.Ask("area dev1"), "ok");
    ASSERT_EQ(child.Ask("transact"), "1");
    ASSERT_EQ(child.Ask("transact"), "2");
    ASSERT_EQ(child.Ask("lock-area"), "locked");
    child.Kill9();
    // The only user was killed, so the record is created fresh and its tag starts from 0 again.
    auto& areas = OpenList("dev1");
    EXPECT_EQ(Transact(areas), 1);
}

TEST_F(ShareAreaTest, ScopedShareLockNestsOnOneThreadAndReleasesWhenAnExceptionPasses) {
    auto& areas = OpenList("dev1");
    ChildProcess child;
    ASSERT_EQ(child.Ask("area dev1"), "ok");
    try {
        ScopedShareLock<Area> outer(&areas);
        {
            // A streamed write: transactions inside a held segment lock the same area again.
            EXPECT_EQ(Transact(areas), 1);
            EXPECT_EQ(Transact(areas), 2);
        }
        // After the inner locks are released the outer one still holds, so Data stays reachable.
        EXPECT_EQ(DataError(areas.front()), "");
        child.Send("transact");
        EXPECT_FALSE(child.ReadLine(200)) << "still held by the outer lock";
        throw std::logic_error("failure inside the transaction");
    } catch (const std::logic_error&) {
    }
    // Unwinding released the outer lock, and the child's waiting transaction finishes with 3.
    EXPECT_EQ(child.ReadLine(5000), "3");
    EXPECT_EQ(DataError(areas.front()), "share area not locked");
}

TEST_F(ShareAreaTest, ScopedShareLockReportsARefusedReleaseUnlessAnotherErrorIsPassing) {
    auto& areas = OpenList("dev1");
    // Closing the area inside a transaction leaves the transaction's lock count without a
    // handle: its release is refused.
    const auto closeInside = [&areas](bool fail) {
        ScopedShareLock<Area> lock(&areas);
        // Closing inside the transaction leaves ScopedShareLock a count to release but no handle.
        areas.front().CloseArea();
        if (fail) throw std::logic_error("the caller's own failure");
    };
    try {
        closeInside(false);
        FAIL() << "the refused release must be reported";
    } catch (const std::runtime_error& error) {
        // With no other exception in flight, the lock's destructor reports the refused release by
        // throwing.
        EXPECT_STREQ(error.what(), "ReleaseMutex(m_hMutexOneInstance)");
    }
    areas.front().OpenArea();
    try {
        closeInside(true);
        FAIL();
    } catch (const std::logic_error& error) {
        // While the caller's own exception unwinds, the refused release is not reported and the
        // caller's error reaches the catch.
        EXPECT_STREQ(error.what(), "the caller's own failure");
    }
}

TEST_F(ShareAreaTest, NothingIsLeftOnceEveryProcessClosedItsArea) {
    {
        auto& areas = OpenList("dev1");
        Transact(areas);
        ChildProcess child;
        ASSERT_EQ(child.Ask("area dev1"), "ok");
        ASSERT_EQ(child.Ask("close-area"), "ok");
        // Clearing the list closes this process's area; the child closed its own.
        m_areas.clear();
    }
    // No object files remain once every process has closed its area.
    EXPECT_TRUE(ObjectFiles().empty());
}

}  // namespace
}  // namespace zel
