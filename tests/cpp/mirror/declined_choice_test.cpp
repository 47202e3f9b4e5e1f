// Leaving the adapter choice without choosing holds the mirror off asking again until Emulator Mode
// is switched off and on: otherwise the modal dialog comes back on the next tick and the user never
// reaches the mode switch.

#include "mirror/declinable_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ice/support/scripted_dialog.h"
#include "mirror/support/mirror_fixture.h"

namespace zel::testing {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

struct DeclineCase {
    const char* name;
    std::vector<AdapterSelectOutcome> answers;  // the dialog's answers in the first tick
    int shownInFirstTick;
    bool heldOff;
};

class MirrorChoice : public MirrorTest, public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(MirrorChoice, ADeclinedChoiceIsNotAskedAgainUntilTheModeSwitchGoesOff) {
    const DeclineCase& c = GetParam();
    Start({"pid=0x5202,id=0000000A,board=m0", "pid=0x5202,id=0000000B,board=m0"});
    std::vector<AdapterSelectOutcome> answers = c.answers;
    answers.push_back(Pick(1));  // what the user picks once asked again
    ScriptedDialog dialog(answers);
    CDeclinableChoice choice(dialog, *m_tick);
    m_session->SetSelectDialog(&choice);

    Tick();
    EXPECT_EQ(static_cast<int>(dialog.shown.size()), c.shownInFirstTick);
    EXPECT_EQ(m_tick->IsOpenHeldOff(), c.heldOff);
    if (c.heldOff) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Tick(), (Writes{{"connLost", "disconnect"}, {"PIDValue", ""}}));
        EXPECT_EQ(static_cast<int>(dialog.shown.size()), c.shownInFirstTick) << "not asked again in Emulator Mode";
        EXPECT_FALSE(m_session->IsOpen());
        EXPECT_FALSE(m_lock->IsLocked());
        Tick(false);
        EXPECT_FALSE(m_tick->IsOpenHeldOff()) << "switching off lets the next switch-on ask again";
    }
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }));
    EXPECT_EQ(dialog.shown.size(), answers.size());
    std::uint32_t id = 0;
    ASSERT_TRUE(m_lock->GetAdapterId(id));
    EXPECT_EQ(id, 0x0000000Bu);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MirrorChoice,
    ::testing::Values(DeclineCase{"Cancel", {Cancel()}, 1, true},
                      DeclineCase{"OkWithNoneChecked", {OkWithNone()}, 1, true},
                      // A failed probe searches again at once, inside the same Open: nothing held off.
                      DeclineCase{"ProbeFailedThenChosen", {ProbeFails()}, 2, false},
                      DeclineCase{"Chosen", {}, 1, false}),
    [](const ::testing::TestParamInfo<DeclineCase>& param) { return param.param.name; });

}  // namespace
}  // namespace zel::testing
