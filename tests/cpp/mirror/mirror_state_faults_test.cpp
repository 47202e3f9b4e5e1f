// Every fault the simulator injects, in every state of the mirror: whatever happened while the
// fault lasted, the adapter lock is held exactly while the session is open, and once the fault is
// cleared the readings are back within two ticks. Then the open procedure's own failures: an
// exception after the lock was taken, and one silent adapter among several.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ice/adapter_choice.h"
#include "ice/ice_exception.h"
#include "ice/support/scripted_dialog.h"
#include "mirror/support/mirror_fixture.h"

namespace zel::testing {
namespace {

enum class State {
    Closed,           // Create Mode: the session closed; the fault meets the opening
    OpenNoTarget,     // Emulator Mode, adapter open, board powered off
    MirroringCortexM,
    Mirroring8051,
    JustSwitchedOff,  // mirroring, and the fault meets the switch to Create Mode
};

struct StateCase {
    const char* name;
    State state;
    const char* setup;
};

struct FaultRow {
    const char* name;
    const char* inject;
    const char* clear;
};

// Named in test listings by their names, not their bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const FaultRow& c, std::ostream* out) { *out << c.name; }

class MirrorStateFaults : public MirrorTest, public ::testing::WithParamInterface<std::tuple<StateCase, FaultRow>> {
protected:
    // The adapter lock follows the session: held while open, free while closed.
    void ExpectLockFollowsSession(const std::string& when) {
        EXPECT_EQ(m_lock->IsLocked(), m_session->IsOpen())
            << when << ": open " << m_session->IsOpen() << ", connected " << m_tick->IsConnected() << ", "
            << m_tick->LastFailure();
    }

    void Reach(State state) {
        switch (state) {
            case State::Closed:
                Tick(false);
                ASSERT_FALSE(m_session->IsOpen());
                break;
            case State::OpenNoTarget:
                ASSERT_EQ(Control("power 0 off").substr(0, 2), "ok");
                Tick();
                ASSERT_TRUE(m_tick->IsConnected());
                ASSERT_EQ(m_tick->GetTargetMode(), TargetMode::None);
                break;
            case State::MirroringCortexM:
            case State::Mirroring8051:
            case State::JustSwitchedOff:
                ASSERT_TRUE(TickUntil([&] { return Mirroring(); }, 3));
                break;
        }
    }
};

TEST_P(MirrorStateFaults, TheLockFollowsTheSessionAndReadingsComeBackWithinTwoTicks) {
    const auto& [state, fault] = GetParam();
    Start({state.setup});
    Reach(state.state);
    ASSERT_EQ(Control(fault.inject).substr(0, 2), "ok");

    // Two ticks under the fault, in the mode the state has: Emulator Mode, except after the switch.
    const bool emulatorMode = state.state != State::JustSwitchedOff;
    for (int i = 0; i < 2; ++i) {
        Tick(emulatorMode);
        ExpectLockFollowsSession("tick " + std::to_string(i) + " under the fault");
    }
    if (state.state == State::JustSwitchedOff) {
        EXPECT_FALSE(m_session->IsOpen()) << "Create Mode lets the adapter go";
    }

    ASSERT_EQ(Control(fault.clear).substr(0, 2), "ok");
    ASSERT_EQ(Control("power 0 on").substr(0, 2), "ok");
    EXPECT_TRUE(TickUntil([&] { return Mirroring(); }, 2)) << "not back within two ticks: " << m_tick->LastFailure();
    EXPECT_FALSE(m_page.Text(kIdRegisterValue).empty());
    EXPECT_NE(m_page.Text(kIdPIDValue), "");
    ExpectLockFollowsSession("mirroring again");

    Tick(false);
    EXPECT_FALSE(m_session->IsOpen());
    ExpectLockFollowsSession("switched off");
}

const StateCase kStates[] = {
    {"Closed", State::Closed, "pid=0x5200,board=m0"},
    {"OpenNoTarget", State::OpenNoTarget, "pid=0x5200,board=m0"},
    {"MirroringCortexM", State::MirroringCortexM, "pid=0x5200,board=m0"},
    {"Mirroring8051", State::Mirroring8051, "pid=0x5200,board=8051,chip=0x00034721"},
    {"JustSwitchedOff", State::JustSwitchedOff, "pid=0x5200,board=m0"},
};

const FaultRow kFaults[] = {
    {"NoReply", "fault 0 noreply", "fault 0 none"},
    {"Stale", "fault 0 stale 3", "fault 0 none"},
    {"ErrorBit", "fault 0 error 5", "fault 0 none"},
    {"Slow", "fault 0 slow 300", "fault 0 none"},
    {"SlowerThanTheTimeOut", "fault 0 slow 5600", "fault 0 none"},
    {"Short", "fault 0 short", "fault 0 none"},
    {"Unplugged", "unplug 0", "plug 0"},
    {"PoweredOff", "power 0 off", "power 0 on"},
    {"FlashNoEnable", "fault 0 flash-noenable", "fault 0 none"},
    {"FlashBusy", "fault 0 flash-busy", "fault 0 none"},
    {"FlashFail", "fault 0 flash-fail", "fault 0 none"},
};

INSTANTIATE_TEST_SUITE_P(EveryFaultInEveryState, MirrorStateFaults,
                         ::testing::Combine(::testing::ValuesIn(kStates), ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<std::tuple<StateCase, FaultRow>>& param) {
                             return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
                         });

// The board powered off while the view is open, the adapter unplugged and plugged back, the board
// powered on: the mirror comes back by itself (it used to stay "disconnect" on a session whose
// adapters were closed, until the mode switch went off and on).
TEST_F(MirrorTest, UnplugAndReplugWithTheBoardOffRecovers) {
    Start({"pid=0x5200,board=m0,power=off"});
    Tick();
    ASSERT_TRUE(m_tick->IsConnected());
    ASSERT_EQ(Control("unplug 0").substr(0, 2), "ok");
    Tick();
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_FALSE(m_lock->IsLocked());
    ASSERT_EQ(Control("plug 0").substr(0, 2), "ok");
    ASSERT_EQ(Control("power 0 on").substr(0, 2), "ok");
    EXPECT_TRUE(TickUntil([&] { return Mirroring(); }, 2));
}

// The board powered off while mirroring (the session is kept open for the reconnection), then
// Create Mode: the adapter is let go, so the other programs of the family can have it.
TEST_F(MirrorTest, CreateModeLetsTheAdapterGoAfterALostTarget) {
    Start({"pid=0x5200,board=m0"});
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }, 3));
    ASSERT_EQ(Control("power 0 off").substr(0, 2), "ok");
    Tick();
    ASSERT_TRUE(Lost());
    ASSERT_TRUE(m_lock->IsLocked());
    Tick(false);
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_FALSE(m_lock->IsLocked());
}

// The adapter's ID read fails inside Open after the lock was taken (the flash faulted while the
// dialog was up): Open throws, with every adapter closed and the lock let go, so the next tick
// does not mirror through an adapter whose ID was never checked.
TEST_F(MirrorTest, AnOpenThatFailsAfterTheLockLeavesNothingHeld) {
    Start({"pid=0x5202,id=0000000A,board=m0", "pid=0x5202,id=0000000B,board=m0"});
    ScriptedDialog dialog({Pick(0)});
    dialog.during = [&](CICE&) { ASSERT_EQ(Control("fault 0 flash-fail").substr(0, 2), "ok"); };
    m_session->SetSelectDialog(&dialog);

    EXPECT_THROW(m_session->Open(0), CICEException);
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_FALSE(m_lock->IsLocked());

    ASSERT_EQ(dialog.shown.size(), 1u);
    Tick();
    EXPECT_FALSE(m_session->IsOpen()) << "mirrored through an adapter whose ID was not checked";
    EXPECT_FALSE(m_lock->IsLocked());
}

// One silent adapter among three: its time-out closes every adapter, the others are opened again
// and listed; only the silent one is left out.
TEST_F(MirrorTest, OneSilentAdapterIsLeftOutOfTheListingAlone) {
    Start({"pid=0x5200,id=0000000A,board=m0", "pid=0x5200,id=0000000B,board=m0", "pid=0x5200,id=0000000C,board=m0"});
    ASSERT_EQ(Control("fault 0 noreply").substr(0, 2), "ok");
    m_session->FindAdapters(false);
    ASSERT_EQ(m_session->GetAdapterCount(), 3u);

    const std::vector<std::uint32_t> ids = ListAdapterIds(*m_session);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x0B, 0x0C}));
    const std::vector<ListedAdapter> listed = m_session->GetListedAdapters();
    ASSERT_EQ(listed.size(), 2u);
    for (const ListedAdapter& adapter : listed) {
        m_session->SelectAdapter(adapter.globalIndex);
        m_session->GetFirmwareInfo(-1);
        EXPECT_EQ(m_session->ReadAdapterID(), adapter.id) << "listed with another adapter's index";
    }
}

}  // namespace
}  // namespace zel::testing
