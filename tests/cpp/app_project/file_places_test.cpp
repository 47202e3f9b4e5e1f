// Where the program's file choosers start, and what a chosen file's name says of a picture.
#include "app/project/file_places.h"

#include <gtest/gtest.h>

#include <set>

namespace zel {
namespace {

TEST(StartFolder, TheProjectsFolderFirstThenDocumentsThenHome) {
    // isFolder answers from this fixed set, so no real folder is touched and a "gone" folder is
    // simply one not in the set.
    const std::set<std::string> folders = {"/home/ann", "/home/ann/Documents", "/work/glass", "/"};
    const auto isFolder = [&](const std::string& path) { return folders.count(path) > 0; };
    const std::vector<std::string> fallbacks = {"/home/ann/Documents", "/home/ann"};
    struct Case {
        const char* name;
        std::string projectPath;
        std::vector<std::string> fallbacks;
        std::string expected;
    } cases[] = {
        {"the project's folder", "/work/glass/demo.zlp", fallbacks, "/work/glass"},
        {"a project at the root", "/demo.zlp", fallbacks, "/"},
        {"no project file yet", "", fallbacks, "/home/ann/Documents"},
        {"the project's folder is gone", "/gone/demo.zlp", fallbacks, "/home/ann/Documents"},
        {"no documents folder", "", {"", "/home/ann"}, "/home/ann"},
        {"the documents folder is gone", "", {"/home/ann/Gone", "/home/ann"}, "/home/ann"},
        {"nothing there", "", {"/nowhere"}, ""},
    };
    // StartFolder tries the project file's folder, then each fallback in order, and returns the
    // first that isFolder accepts, or an empty string when none does; "/demo.zlp" gives "/" since
    // its folder is the root.
    for (const Case& test : cases) {
        EXPECT_EQ(StartFolder(test.projectPath, test.fallbacks, isFolder), test.expected) << test.name;
    }
}

TEST(PictureName, PngByTheLastExtensionInAnyCaseElseSvg) {
    // PNG only when the last extension is png in any case; "png" and ".png" have none,
    // "folder.png/glass" has its dot in a folder, and every other name is SVG.
    for (const char* png : {"glass.png", "glass.PNG", "a.svg.png", "Demo clock.Png"}) EXPECT_TRUE(IsPngName(png)) << png;
    for (const char* svg : {"glass.svg", "glass", "png", ".png", "glass.png.svg", "folder.png/glass", "glasspng"}) {
        EXPECT_FALSE(IsPngName(svg)) << svg;
    }
}

TEST(PictureName, TheExtensionReplacedOrAdded) {
    // The last extension is replaced or, if there is none, added; the dot in "v1.2" is not the
    // last, and ".svg" counts as a name with no extension, so ".png" is appended.
    EXPECT_EQ(WithExtension("Demo clock.svg", ".png"), "Demo clock.png");
    EXPECT_EQ(WithExtension("Demo clock", ".png"), "Demo clock.png");
    EXPECT_EQ(WithExtension("v1.2 glass.svg", ".png"), "v1.2 glass.png");
    EXPECT_EQ(WithExtension(".svg", ".png"), ".svg.png");
}

}  // namespace
}  // namespace zel
