// The page as the mirror thread knows it: no page before the page told, the mode switch and
// PIDValue's emptiness as told, writes of unchanged texts left out, the rest collected (latest
// text of each element, in first-write order), and everything published forgotten when the page
// tells again (a page that loaded again holds its own texts).

#include "mirror/mirror_page.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(MirrorPage, NoPageUntilThePageTells) {
    CMirrorPage page;
    EXPECT_FALSE(page.HasPage());
    page.OnPageTold(true, true);
    EXPECT_TRUE(page.HasPage());
    EXPECT_TRUE(page.GetElementById(kIdModeSwitch)->IsChecked());
    EXPECT_EQ(page.GetElementById(kIdPIDValue)->GetInnerText(), std::optional<std::string>(""));
    EXPECT_EQ(page.GetElementById("other"), nullptr);
}

TEST(MirrorPage, UnchangedTextsAreLeftOutAndChangesCollected) {
    CMirrorPage page;
    page.OnPageTold(true, true);
    page.GetElementById(kIdConnLost)->PutInnerText("");
    page.GetElementById(kIdPIDValue)->PutInnerText("0x00F25841");
    page.GetElementById(kIdRegisterValue)->PutInnerText("A");
    page.GetElementById(kIdRegisterValue)->PutInnerText("B");
    EXPECT_EQ(page.TakeWrites(), (PageWrites{{"connLost", ""}, {"PIDValue", "0x00F25841"}, {"registerValue", "B"}}));
    EXPECT_TRUE(page.TakeWrites().empty());

    page.GetElementById(kIdConnLost)->PutInnerText("");
    page.GetElementById(kIdRegisterValue)->PutInnerText("B");
    EXPECT_TRUE(page.TakeWrites().empty()) << "a still glass publishes nothing";
    EXPECT_EQ(page.GetElementById(kIdPIDValue)->GetInnerText(), std::optional<std::string>("0x00F25841"));
}

TEST(MirrorPage, TellingAgainForgetsWhatWasPublished) {
    CMirrorPage page;
    page.OnPageTold(true, true);
    page.GetElementById(kIdConnLost)->PutInnerText("");
    page.GetElementById(kIdRegisterValue)->PutInnerText("B");
    page.TakeWrites();

    // A page that holds a PIDValue the host never wrote: not empty, so no identification, and the
    // host's next text goes out.
    page.OnPageTold(false, false);
    EXPECT_FALSE(page.GetElementById(kIdModeSwitch)->IsChecked());
    const auto pid = page.GetElementById(kIdPIDValue)->GetInnerText();
    ASSERT_TRUE(pid.has_value());
    EXPECT_FALSE(pid->empty());
    page.GetElementById(kIdConnLost)->PutInnerText("");
    page.GetElementById(kIdRegisterValue)->PutInnerText("B");
    page.GetElementById(kIdPIDValue)->PutInnerText("");
    EXPECT_EQ(page.TakeWrites(), (PageWrites{{"connLost", ""}, {"registerValue", "B"}, {"PIDValue", ""}}));

    page.OnPageTold(true, true);
    EXPECT_EQ(page.GetElementById(kIdPIDValue)->GetInnerText(), std::optional<std::string>(""));
}

}  // namespace
}  // namespace zel
