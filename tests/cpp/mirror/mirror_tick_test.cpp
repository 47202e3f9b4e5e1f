#include "mirror/mirror_tick.h"

#include <gtest/gtest.h>

#include "mirror/support/fake_page_document.h"

namespace zel {
namespace {

using testing::FakePageDocument;
using Writes = std::vector<std::pair<std::string, std::string>>;

class MirrorTickWithoutTarget : public ::testing::TestWithParam<bool> {};

TEST_P(MirrorTickWithoutTarget, WritesDisconnectAndEmptiesPIDValueInEitherMode) {
    FakePageDocument page;
    page[kIdModeSwitch].checked = GetParam();
    page[kIdConnLost].text = "";
    page[kIdPIDValue].text = "0x00F25841";
    page[kIdRegisterValue].text = "unchanged";

    CMirrorTick tick;
    for (int i = 0; i < 3; ++i) {
        page.writes.clear();
        const auto result = tick.Run(page);
        EXPECT_EQ(result.emulatorMode, GetParam());
        EXPECT_FALSE(result.newPeriodMs.has_value());
        // The same texts again on every tick, whether or not they changed.
        EXPECT_EQ(page.writes, (Writes{{"connLost", "disconnect"}, {"PIDValue", ""}}));
    }
    EXPECT_EQ(page[kIdRegisterValue].text, "unchanged");
    EXPECT_FALSE(tick.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(BothModes, MirrorTickWithoutTarget, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Emulator" : "Create"; });

TEST(MirrorTick, LooksUpTheBridgeElementsInOrder) {
    FakePageDocument page;
    CMirrorTick().Run(page);
    EXPECT_EQ(page.lookups, (std::vector<std::string>{"connLost", "registerValue", "PIDValue", "modeSwitch"}));
}

TEST(MirrorTick, PageStillLoadingRunsWithoutWrites) {
    FakePageDocument empty(FakePageDocument::Start::Empty);
    const auto result = CMirrorTick().Run(empty);
    EXPECT_TRUE(empty.writes.empty());
    EXPECT_FALSE(result.emulatorMode);
}

TEST(MirrorTick, MissingElementsAreSkippedAndTheRestStillWritten) {
    struct Case { std::string_view missing; Writes expected; };
    const Case cases[] = {
        {kIdConnLost, {{"PIDValue", ""}}},
        {kIdPIDValue, {{"connLost", "disconnect"}}},
        {kIdRegisterValue, {{"connLost", "disconnect"}, {"PIDValue", ""}}},
        {kIdModeSwitch, {{"connLost", "disconnect"}, {"PIDValue", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing));
        FakePageDocument page;
        page.Remove(c.missing);
        const auto result = CMirrorTick().Run(page);
        EXPECT_EQ(page.writes, c.expected);
        // Without the switch the page counts as Create Mode.
        EXPECT_FALSE(result.emulatorMode);
    }
}

TEST(MirrorTick, UnreadablePIDValueIsStillEmptied) {
    FakePageDocument page;
    page[kIdPIDValue].readFails = true;
    page[kIdPIDValue].text = "0x12345678";
    CMirrorTick().Run(page);
    EXPECT_EQ(page[kIdPIDValue].text, "");
}

}  // namespace
}  // namespace zel
