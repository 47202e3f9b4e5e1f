// The page as the mirror thread knows it: no page before the page told, the mode switch and
// PIDValue's emptiness as told, a frame going out only when something in it changed, and whole
// again when the page tells again (a page that loaded again holds nothing of it).

#include "mirror/mirror_page.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

DisplayBuffer Filled(std::uint8_t value) {
    DisplayBuffer buffer{};
    buffer.fill(value);
    return buffer;
}

TEST(MirrorPage, NoPageUntilThePageTells) {
    CMirrorPage page;
    EXPECT_FALSE(page.HasPage());
    page.OnPageTold(true, true);
    EXPECT_TRUE(page.HasPage());
    EXPECT_TRUE(page.IsEmulatorMode());
    EXPECT_EQ(page.IsChipWordEmpty(), std::optional<bool>(true));
}

TEST(MirrorPage, AFrameGoesOutOnlyWhenSomethingInItChanged) {
    CMirrorPage page;
    page.OnPageTold(true, true);
    page.ShowLink(LinkState::Lost);
    ASSERT_TRUE(page.TakeChangedFrame().has_value()) << "the first frame after the page told";

    page.ShowLink(LinkState::Live);
    page.ShowChipWord(0x00F25841);
    page.ShowDisplay(Filled(1));
    page.ShowDisplay(Filled(2));
    const auto frame = page.TakeChangedFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, (MirrorFrame{LinkState::Live, 0x00F25841, Filled(2)}));
    EXPECT_FALSE(page.TakeChangedFrame().has_value());

    page.ShowLink(LinkState::Live);
    page.ShowChipWord(0x00F25841);
    page.ShowDisplay(Filled(2));
    EXPECT_FALSE(page.TakeChangedFrame().has_value()) << "a still glass publishes nothing";
    EXPECT_EQ(page.IsChipWordEmpty(), std::optional<bool>(false));

    page.ShowLink(LinkState::Lost);
    page.ShowChipWord(std::nullopt);
    const auto lost = page.TakeChangedFrame();
    ASSERT_TRUE(lost.has_value());
    EXPECT_EQ(lost->display, Filled(2)) << "the last picture stays";
}

TEST(MirrorPage, TellingAgainSendsTheWholeFrameAndTakesThePagesChipWord) {
    CMirrorPage page;
    page.OnPageTold(true, true);
    page.ShowLink(LinkState::Live);
    page.ShowChipWord(0x00F25841);
    page.TakeChangedFrame();

    // A page that shows a chip word the host never published: no identification meanwhile.
    page.OnPageTold(false, false);
    EXPECT_FALSE(page.IsEmulatorMode());
    EXPECT_EQ(page.IsChipWordEmpty(), std::optional<bool>(false));
    EXPECT_TRUE(page.TakeChangedFrame().has_value()) << "a page that told again gets the whole frame";

    // A page that loaded again shows no chip word: the next connection publishes it again.
    page.OnPageTold(true, true);
    EXPECT_EQ(page.IsChipWordEmpty(), std::optional<bool>(true));
    EXPECT_FALSE(page.Frame().chipId.has_value());
}

TEST(MirrorPage, EverLiveRemembersATargetThatAnsweredOnce) {
    CMirrorPage page;
    page.OnPageTold(true, true);
    EXPECT_FALSE(page.EverLive());
    page.ShowLink(LinkState::Live);
    page.ShowLink(LinkState::Lost);
    EXPECT_TRUE(page.EverLive());
}

}  // namespace
}  // namespace zel
