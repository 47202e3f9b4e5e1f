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

TEST(AboutLayout, TheLicencesLinkStandsUnderTheDocumentationLinkInsideTheBox) {
    EXPECT_EQ(kAboutLicencesUnits.left, kAboutLinkUnits.left);
    EXPECT_GE(kAboutLicencesUnits.top, kAboutLinkUnits.bottom);
    EXPECT_LE(kAboutLicencesUnits.bottom, kAboutHeightUnits);
    // Left of the OK button, which it does not reach.
    EXPECT_LE(kAboutLicencesUnits.right, kAboutOkUnits.left);
}

TEST(LinkAddress, ConfiguredAddressWinsElseTheDocumentationPageOfWhereTheProgramRuns) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zel-link-address-test";
    std::filesystem::create_directories(root / "build");
    std::filesystem::create_directories(root / "bin");
    const LinkAddressSetting documentation{"",
                                           "/usr/share/doc/zel-segview/README.html",
                                           (root / "build/doc/README.html").string(),
                                           (root / "build").string(),
                                           "/usr/share/doc/zel-segview/licences.html",
                                           (root / "build/doc/licences.html").string()};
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

    LinkAddressSetting configured = documentation;
    configured.configured = "https://zel.example/segview";
    EXPECT_EQ(LinkAddress(configured, (root / "build").string()), "https://zel.example/segview");

    // The licences are the program's own wherever the documentation link points.
    for (const LinkAddressSetting& setting : {documentation, configured}) {
        EXPECT_EQ(NoticesAddress(setting, (root / "bin").string()), "file:///usr/share/doc/zel-segview/licences.html");
        EXPECT_EQ(NoticesAddress(setting, (root / "bin/../build/").string()),
                  "file://" + (root / "build/doc/licences.html").string());
    }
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

TEST(LinkAddress, TheBuiltLicencesPageHoldsTheNoticesBesideTheDocumentation) {
    const LinkAddressSetting built = BuiltLinkAddressSetting();
    const std::filesystem::path notices = NoticesPagePath(built, built.buildDir);
    EXPECT_EQ(notices.parent_path(), std::filesystem::path(built.builtPage).parent_path());
    ASSERT_TRUE(std::filesystem::is_regular_file(notices)) << notices;
    std::ifstream page(notices);
    std::ostringstream contents;
    contents << page.rdbuf();
    const std::string html = contents.str();
    EXPECT_NE(html.find("<h1>Licences</h1>"), std::string::npos);
    EXPECT_NE(html.find("No licence has been granted"), std::string::npos) << "the project's own terms";
    EXPECT_NE(html.find("Boost Software License"), std::string::npos) << "a library compiled into the program";
    EXPECT_EQ(NoticesPagePath(built, "/nowhere"), built.installedNotices);
}
}  // namespace
}  // namespace zel
