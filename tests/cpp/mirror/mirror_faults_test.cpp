// Adapter failures while mirroring: every fault the simulator can inject, and another process that
// dies holding the adapter's command area. The tick never lets a failure out; the page shows the
// lost state and the mirror comes back by itself once the fault is gone.

#include <gtest/gtest.h>

#include <string>

#include "ice/ice.h"
#include "mirror/support/mirror_fixture.h"
#include "platform/support/child_process.h"
#include "usb/usb_cmd_share.h"

namespace zel {
namespace {

using testing::MirrorTest;

struct FaultCase {
    const char* name;
    const char* inject;
    const char* clear;
    bool lost;  // whether the fault loses the connection (the host rides out some)
};

class MirrorFaults : public MirrorTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MirrorFaults, ShowsTheLostStateAndComesBackOnceCleared) {
    const FaultCase& c = GetParam();
    Start({"pid=0x5200,board=m0"});
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }));
    ASSERT_EQ(Control(c.inject).substr(0, 2), "ok");

    if (c.lost) {
        // A fault that times out costs a tick of 5 s (the commands' time-out) before it shows.
        ASSERT_TRUE(TickUntil([&] { return Lost(); }, 3)) << c.inject;
        EXPECT_EQ(m_page.Text(kIdPIDValue), "");
        EXPECT_EQ(m_timer.Period(), kPeriodIdleMs);
    } else {
        for (int i = 0; i < 5; ++i) {
            Tick();
            EXPECT_TRUE(Mirroring()) << c.inject << ": lost at tick " << i << ": " << m_tick->LastFailure();
        }
    }

    ASSERT_EQ(Control(c.clear).substr(0, 2), "ok");
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }, 30)) << "not back after " << c.clear;
    EXPECT_EQ(m_page.Text(kIdPIDValue), "0x00F25841");
    EXPECT_EQ(m_timer.Period(), kPeriodCortexMMs);

    // Nothing is left held: switching off closes and releases the adapter lock.
    Tick(false);
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_FALSE(m_lock->IsLocked());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MirrorFaults,
    ::testing::Values(FaultCase{"NoReply", "fault 0 noreply", "fault 0 none", true},
                      FaultCase{"ErrorCode", "fault 0 error 5", "fault 0 none", true},
                      FaultCase{"ShortReplies", "fault 0 short", "fault 0 none", true},
                      FaultCase{"SlowerThanTheTimeOut", "fault 0 slow 5600", "fault 0 none", true},
                      FaultCase{"UnplugAndReplug", "unplug 0", "plug 0", true},
                      // Replies of other tags are skipped; late ones within the time-out waited for.
                      FaultCase{"StaleReplies", "fault 0 stale 3", "fault 0 none", false},
                      FaultCase{"SlowReplies", "fault 0 slow 30", "fault 0 none", false}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// Another process of the tool family held this adapter's command area and was killed: the next
// taker finds the lock abandoned and the area raises "share area not locked" once. The tick takes
// it as a failed step, drops the connection and reconnects.
TEST_F(MirrorTest, AHolderOfTheCommandAreaKilledWhileMirroring) {
    Start({"pid=0x5200,board=m0"});
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }));
    AdapterDescription adapter;
    ASSERT_TRUE(m_session->DescribeAdapter(m_session->GetSelectedAdapter(), adapter));

    test::ChildProcess holder;
    ASSERT_EQ(holder.Ask("area " + CommandAreaBaseName(adapter.path)), "ok");
    ASSERT_EQ(holder.Ask("lock-area"), "locked");
    holder.Kill9();

    bool sawIt = false;
    ASSERT_TRUE(TickUntil([&] {
        sawIt = sawIt || m_tick->LastFailure() == "share area not locked";
        return sawIt && Mirroring();
    }));
    EXPECT_TRUE(sawIt);
}

}  // namespace
}  // namespace zel
