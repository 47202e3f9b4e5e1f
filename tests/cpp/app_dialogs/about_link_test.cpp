/*
 * Checks two things about the About dialog: its layout, given in dialog units and turned into
 * pixels of the dialog font, and the addresses its documentation and licences links open. A
 * configured address is used as it stands; otherwise the link opens the built page when the
 * program runs from the build folder, and the installed page anywhere else. A relative installed
 * page is resolved beside the program. The licences link ignores the configured address. The last
 * two tests read the pages the build actually wrote and look for their title, tables, image and
 * notices.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/dialogs/about_layout.h"
#include "app/dialogs/link_address.h"
#include "platform/file_uri.h"

namespace zel {
namespace {

TEST(AboutLayout, DialogUnitsBecomePixelsOfTheFont) {
    // The classic 8-point font: 6 x 13 pixels per character.
    const DialogBaseUnits classic{6, 13};
    // The expected pixels fit horizontal units times the base width over 4 and vertical units
    // times the base height over 8. For example, in the rounding case 1 x 6 / 4 = 1.5 becomes 2
    // and 1 x 4 / 8 = 0.5 becomes 1.
    EXPECT_EQ(DialogUnitsToPixels({0, 0, kAboutWidthUnits, kAboutHeightUnits}, classic), (Rect{0, 0, 392, 106}));
    EXPECT_EQ(DialogUnitsToPixels(kAboutLinkUnits, classic), (Rect{62, 57, 215, 73}));
    // Halves round up.
    EXPECT_EQ(DialogUnitsToPixels({1, 1, 2, 3}, {6, 4}), (Rect{2, 1, 3, 2}));
}

// Checks the placement in dialog units, so it holds for any font: the licences link shares the
// left edge of the documentation link, starts at or below its bottom, and stays within the
// dialog's height.
TEST(AboutLayout, TheLicencesLinkStandsUnderTheDocumentationLinkInsideTheBox) {
    EXPECT_EQ(kAboutLicencesUnits.left, kAboutLinkUnits.left);
    EXPECT_GE(kAboutLicencesUnits.top, kAboutLinkUnits.bottom);
    EXPECT_LE(kAboutLicencesUnits.bottom, kAboutHeightUnits);
    // Left of the OK button, which it does not reach.
    EXPECT_LE(kAboutLicencesUnits.right, kAboutOkUnits.left);
}

TEST(LinkAddress, ConfiguredAddressWinsElseTheDocumentationPageOfWhereTheProgramRuns) {
    // Both the bin and the build folder are created, so the folders the program is said to run
    // from really exist on disk.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zel-link-address-test";
    std::filesystem::create_directories(root / "build");
    std::filesystem::create_directories(root / "bin");
    // Paths of this system (a Windows path becomes "file:///C:/..."), made from the test's folder.
    const auto native = [](const std::filesystem::path& path) { return path.lexically_normal().make_preferred().string(); };
    // In field order this is the configured address (empty here, so none), the installed and built
    // documentation pages, the build folder, and the installed and built notices pages.
    const LinkAddressSetting documentation{"",
                                           native(root / "share/doc/zel-segview/README.html"),
                                           native(root / "build/doc/README.html"),
                                           native(root / "build"),
                                           native(root / "share/doc/zel-segview/licences.html"),
                                           native(root / "build/doc/licences.html")};
    // Running from bin, which is not the build folder, gives the installed page; running from
    // build gives the built page.
    EXPECT_EQ(LinkAddress(documentation, (root / "bin").string()), platform::FileUri(documentation.installedPage));
    EXPECT_EQ(LinkAddress(documentation, (root / "build").string()), platform::FileUri(documentation.builtPage));
    // The same folder through another spelling is still the build folder.
    EXPECT_EQ(LinkAddress(documentation, (root / "bin/../build/").string()), platform::FileUri(documentation.builtPage));
    // The result is an absolute file URI with three slashes, even for a Windows path.
    EXPECT_EQ(platform::FileUri(documentation.builtPage).rfind("file:///", 0), 0u);

    LinkAddressSetting spaced = documentation;
    spaced.installedPage = native(root / "Zel Tools/doc/README #1.html");
    // A blank and a "#" must come out as %20 and %23. A bare "#" would start a fragment and cut
    // the path short.
    const std::string address = LinkAddress(spaced, (root / "bin").string());
    const std::string_view end = "/Zel%20Tools/doc/README%20%231.html";
    EXPECT_TRUE(address.ends_with(end)) << address << ": a blank or a \"#\" cannot change what the address means";

    // A relative page is beside the program, wherever it was installed.
    LinkAddressSetting beside = documentation;
    // A relative installed page is joined onto the folder the program runs from. make_preferred
    // turns the separators into native ones so that the strings compare equal.
    beside.installedPage = "doc/README.html";
    EXPECT_EQ(LinkedPagePath(beside, (root / "bin").string()),
              (root / "bin" / "doc" / "README.html").make_preferred().string());

    LinkAddressSetting configured = documentation;
    configured.configured = "https://zel.example/segview";
    // A configured address is returned unchanged, even from the build folder.
    EXPECT_EQ(LinkAddress(configured, (root / "build").string()), "https://zel.example/segview");

    // The licences are the program's own wherever the documentation link points.
    for (const LinkAddressSetting& setting : {documentation, configured}) {
        // The notices follow the same built-or-installed choice but never the configured address.
        EXPECT_EQ(NoticesAddress(setting, (root / "bin").string()), platform::FileUri(documentation.installedNotices));
        EXPECT_EQ(NoticesAddress(setting, (root / "bin/../build/").string()), platform::FileUri(documentation.builtNotices));
    }
    // Only EXPECT checks come before this line, and they do not return on failure, so the
    // temporary folder is removed even after a failed check.
    std::filesystem::remove_all(root);
}

TEST(LinkAddress, TheBuildsOwnDefaultPointsAtThePageTheBuildMade) {
    const LinkAddressSetting built = BuiltLinkAddressSetting();
    // When a link address is configured at build time, the default does not point at the built
    // page, so the test is skipped.
    if (!built.configured.empty()) GTEST_SKIP() << "ZEL_LINK_ADDRESS is set: " << built.configured;
    // The ASSERT stops the test before it tries to read a page that was never built.
    ASSERT_TRUE(std::filesystem::is_regular_file(built.builtPage)) << built.builtPage;
    std::ifstream page(built.builtPage);
    std::ostringstream contents;
    // Streaming rdbuf() reads the whole file into one string.
    contents << page.rdbuf();
    const std::string html = contents.str();
    EXPECT_NE(html.find("<title>ZelTool - SegView</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1>ZelTool - SegView</h1>"), std::string::npos);
    EXPECT_NE(html.find("<table>"), std::string::npos) << "the README's tables are tables";
    // An image file must sit in docs/ beside the built page.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(built.builtPage).parent_path() /
                                                 "docs/main-window.png"));
    EXPECT_EQ(LinkAddress(built, built.buildDir).rfind("file:///", 0), 0u);
}

TEST(LinkAddress, TheBuiltLicencesPageHoldsTheNoticesBesideTheDocumentation) {
    const LinkAddressSetting built = BuiltLinkAddressSetting();
    // Asked from the build folder, the notices path must lie in the same folder as the built
    // documentation page.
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
    // Away from the build the installed page is used: beside the program where it is given relative (Windows).
    const std::filesystem::path installed(built.installedNotices);
    // "/nowhere" is not the build folder, so the installed notices are used: joined to "/nowhere"
    // when the path is relative, and as they stand when it is absolute.
    EXPECT_EQ(NoticesPagePath(built, "/nowhere"),
              installed.is_relative() ? (std::filesystem::path("/nowhere") / installed).make_preferred().string()
                                      : built.installedNotices);
}
}  // namespace
}  // namespace zel
