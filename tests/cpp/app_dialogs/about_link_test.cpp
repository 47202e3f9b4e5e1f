#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/dialogs/about_layout.h"
#include "app/dialogs/link_address.h"

namespace zel {
namespace {

TEST(AboutLayout, DialogUnitsBecomePixelsOfTheFont) {
    // The classic 8-point font: 6 x 13 pixels per character.
    const DialogBaseUnits classic{6, 13};
    EXPECT_EQ(DialogUnitsToPixels({0, 0, kAboutWidthUnits, kAboutHeightUnits}, classic), (Rect{0, 0, 392, 106}));
    EXPECT_EQ(DialogUnitsToPixels(kAboutLinkUnits, classic), (Rect{62, 57, 215, 73}));
    // Halves round up.
    EXPECT_EQ(DialogUnitsToPixels({1, 1, 2, 3}, {6, 4}), (Rect{2, 1, 3, 2}));
}

TEST(LinkAddress, ConfiguredAddressWinsElseTheDocumentationPageOfWhereTheProgramRuns) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zel-link-address-test";
    std::filesystem::create_directories(root / "build");
    std::filesystem::create_directories(root / "bin");
    const LinkAddressSetting documentation{"", "/usr/share/doc/zel-segview/README.html",
                                           (root / "build/doc/README.html").string(), (root / "build").string()};
    EXPECT_EQ(LinkAddress(documentation, (root / "bin").string()),
              "file:///usr/share/doc/zel-segview/README.html");
    EXPECT_EQ(LinkAddress(documentation, (root / "build").string()),
              "file://" + (root / "build/doc/README.html").string());
    // The same folder through another spelling is still the build folder.
    EXPECT_EQ(LinkAddress(documentation, (root / "bin/../build/").string()),
              "file://" + (root / "build/doc/README.html").string());

    LinkAddressSetting spaced = documentation;
    spaced.installedPage = "/opt/Zel Tools/doc/README #1.html";
    EXPECT_EQ(LinkAddress(spaced, (root / "bin").string()), "file:///opt/Zel%20Tools/doc/README%20%231.html");

    // A relative page is beside the program, wherever it was installed.
    LinkAddressSetting beside = documentation;
    beside.installedPage = "doc/README.html";
    EXPECT_EQ(LinkedPagePath(beside, (root / "bin").string()),
              (root / "bin" / "doc" / "README.html").make_preferred().string());

    LinkAddressSetting configured = documentation;
    configured.configured = "https://zel.example/segview";
    EXPECT_EQ(LinkAddress(configured, (root / "build").string()), "https://zel.example/segview");
    std::filesystem::remove_all(root);
}

TEST(LinkAddress, TheBuildsOwnDefaultPointsAtThePageTheBuildMade) {
    const LinkAddressSetting built = BuiltLinkAddressSetting();
    if (!built.configured.empty()) GTEST_SKIP() << "ZEL_LINK_ADDRESS is set: " << built.configured;
    ASSERT_TRUE(std::filesystem::is_regular_file(built.builtPage)) << built.builtPage;
    std::ifstream page(built.builtPage);
    std::ostringstream contents;
    contents << page.rdbuf();
    const std::string html = contents.str();
    EXPECT_NE(html.find("<title>ZelTool - SegView</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1>ZelTool - SegView</h1>"), std::string::npos);
    EXPECT_NE(html.find("<table>"), std::string::npos) << "the README's tables are tables";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(built.builtPage).parent_path() /
                                                 "docs/main-window.png"));
    EXPECT_EQ(LinkAddress(built, built.buildDir).rfind("file:///", 0), 0u);
}
}  // namespace
}  // namespace zel
