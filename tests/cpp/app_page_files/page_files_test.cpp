// The page's files inside the program: each one there with the bytes the page's build made, and
// served with its media type; an unknown name finds nothing.

#include "app/page_files/page_files.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

TEST(PageFiles, ThePagesFilesAreInsideTheProgram) {
    struct Case {
        const char* name;
        const char* contains;
        const char* type;
    };
    const Case cases[] = {
        {"index.html", "res:/JS/#1009", "text/html; charset=utf-8"},
        {"style.css", "{", "text/css; charset=utf-8"},
        {"main.js", "zelBridgeReceive", "text/javascript; charset=utf-8"},
        {"zel-segview.png", "PNG", "image/png"},
    };
    for (const Case& c : cases) {
        const auto bytes = PageFile(c.name);
        ASSERT_TRUE(bytes.has_value()) << c.name;
        EXPECT_NE(bytes->find(c.contains), std::string_view::npos) << c.name;
        EXPECT_EQ(PageFileType(c.name), c.type) << c.name;
    }
    EXPECT_FALSE(PageFile("../index.html"));
    EXPECT_FALSE(PageFile(""));
    EXPECT_EQ(PageFileType("notes"), "application/octet-stream");
}

}  // namespace
}  // namespace zel
