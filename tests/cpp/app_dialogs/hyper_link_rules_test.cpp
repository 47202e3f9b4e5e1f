#include "app/dialogs/hyper_link_rules.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zel {
namespace {

TEST(HyperLinkFit, KeepsTheEdgeOrCentreItsAlignmentNames) {
    struct Case {
        std::string_view name;
        HAlign align;
        bool centreVertically;
        Rect fitted;
    };
    // A 100 x 20 control at (40, 30) and a 61 x 13 text: differences 39 (odd) and 7 (odd).
    const Rect control{40, 30, 140, 50};
    const Case cases[] = {
        {"left keeps the left edge, top kept", HAlign::kLeft, false, {40, 30, 101, 43}},
        {"right keeps the right edge", HAlign::kRight, false, {79, 30, 140, 43}},
        // 39 / 2 = 19 off each side: one pixel wider than the text, as integer halves fall.
        {"centre keeps the centre", HAlign::kCentre, false, {59, 30, 121, 43}},
        {"vertical centring keeps the middle", HAlign::kLeft, true, {40, 33, 101, 47}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitToText(control, control, 61, 13, c.align, c.centreVertically), c.fitted) << c.name;
    }
}

TEST(HyperLinkFit, KeepsTheFrameAndGrowsPastTheControlForALongText) {
    // A framed control: the window is 4 px wider and 2 px higher than its client area.
    const Rect window{10, 10, 60, 30};
    const Rect client{12, 11, 58, 29};
    EXPECT_EQ(FitToText(window, client, 30, 12, HAlign::kLeft, false), (Rect{10, 10, 44, 24}));
    // Text wider than the control: a centred control grows on both sides (towards zero halves).
    const Rect control{100, 0, 110, 10};
    EXPECT_EQ(FitToText(control, control, 21, 10, HAlign::kCentre, false), (Rect{95, 0, 115, 10}));
    EXPECT_EQ(FitToText(control, control, 21, 10, HAlign::kRight, false), (Rect{89, 0, 110, 10}));
}

TEST(HyperLinkTexts, AddressAndTextDefaultToEachOther) {
    struct Case {
        std::string_view address, text, wantAddress, wantText;
    };
    const Case cases[] = {
        {"", "https://zel.example/", "https://zel.example/", "https://zel.example/"},
        {"file:///doc.html", "", "file:///doc.html", "file:///doc.html"},
        {"file:///doc.html", "Documentation", "file:///doc.html", "Documentation"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const LinkTexts texts = AttachTexts(std::string(c.address), std::string(c.text));
        EXPECT_EQ(texts.address, c.wantAddress) << c.address << " | " << c.text;
        EXPECT_EQ(texts.text, c.wantText) << c.address << " | " << c.text;
    }
}

TEST(HyperLinkLook, ColourFollowsHoverThenVisitedThenLink) {
    HyperLinkLook look;
    EXPECT_EQ(look.TextColour(), kLinkColour);
    EXPECT_TRUE(look.PointerEnters());
    EXPECT_EQ(look.TextColour(), kHoverColour);
    // Opening clears "over": the visited colour shows even with the pointer still there.
    EXPECT_TRUE(look.Opened(true));
    EXPECT_EQ(look.TextColour(), kVisitedColour);
    EXPECT_TRUE(look.PointerEnters());
    EXPECT_EQ(look.TextColour(), kHoverColour);
    EXPECT_TRUE(look.PointerLeft());
    EXPECT_EQ(look.TextColour(), kVisitedColour);
    // A later failed open clears visited: the link colour returns.
    EXPECT_TRUE(look.Opened(false));
    EXPECT_EQ(look.TextColour(), kLinkColour);
    EXPECT_FALSE(look.Opened(false));
    EXPECT_EQ(ColourText(kLinkColour), "#0000EE");
    EXPECT_EQ(ColourText(kVisitedColour), "#551A8B");
    EXPECT_EQ(ColourText(kHoverColour), "#FF0000");
}

TEST(HyperLinkLook, UnderlineModes) {
    struct Case {
        int mode;
        bool underlinedAfterSet, underlinedOver, underlinedAfterLeaving;
    };
    const Case cases[] = {
        {kUnderlineHover, false, true, false},
        {kUnderlineAlways, true, true, true},
        {kUnderlineNever, false, false, false},
        {7, false, false, false},
    };
    for (const Case& c : cases) {
        HyperLinkLook look;
        look.SetUnderline(c.mode);
        EXPECT_EQ(look.Underlined(), c.underlinedAfterSet) << c.mode;
        look.PointerEnters();
        EXPECT_EQ(look.Underlined(), c.underlinedOver) << c.mode;
        look.PointerLeft();
        EXPECT_EQ(look.Underlined(), c.underlinedAfterLeaving) << c.mode;
    }
}

TEST(HyperLinkLook, SettingTheSameModeChangesNothingAndTheUnderlineGoesWhenThePointerIsFoundOutside) {
    HyperLinkLook look;
    EXPECT_FALSE(look.SetUnderline(kUnderlineHover));
    EXPECT_TRUE(look.SetUnderline(kUnderlineAlways));
    EXPECT_FALSE(look.SetUnderline(kUnderlineAlways));
    EXPECT_TRUE(look.SetUnderline(kUnderlineHover));
    EXPECT_FALSE(look.Underlined());

    // A click clears "over" but keeps the underline until the pointer is found outside.
    look.PointerEnters();
    look.Opened(true);
    EXPECT_TRUE(look.Underlined());
    EXPECT_TRUE(look.PointerLeft());
    EXPECT_FALSE(look.Underlined());
    EXPECT_FALSE(look.PointerLeft());
}

TEST(HyperLinkFailure, ReasonFollowsTheFixedFirstLine) {
    EXPECT_EQ(OpenFailureText("No application is registered as handling this file"),
              "Unable to open hyperlink:\n\nNo application is registered as handling this file");
}

}  // namespace
}  // namespace zel
