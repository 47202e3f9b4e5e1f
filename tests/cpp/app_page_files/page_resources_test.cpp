/*
 * Checks that FindPageResource maps res: URIs to the page's three resources and their media types,
 * and that PageUri builds the page's URI from the program's path. Two URI forms are accepted: a
 * path whose last segment is the ID, and a type folder followed by # and the ID, where scheme and
 * folder may be in any case but the folder must fit the ID. PageUri escapes the path so
 * FindPageResource on its result always finds the HTML page.
 */
#include "app/page_files/page_resources.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(PageResources, ResUrisNameTheirResources) {
    struct Case { std::string_view uri; std::optional<unsigned> id; };
    // Only the last segment counts, so "23/1007" is the page; a non-digit in the number, an empty
    // number, an unknown ID or another scheme finds nothing.
    const Case cases[] = {
        {"res:///usr/bin/zel-segview/1007", IDR_HTML_PAGE},
        {"res://%2Fhome/a%20b/zel-segview/1007", IDR_HTML_PAGE},
        {"res:/CSS/#1008", IDR_CSS_PAGE},
        {"res:/JS/#1009", IDR_JS_PAGE},
        {"RES:/css/#1008", IDR_CSS_PAGE},
        {"res:///usr/bin/zel-segview/23/1007", IDR_HTML_PAGE},
        // The type folder must match the resource it names.
        {"res:/JS/#1008", std::nullopt},
        {"res:/CSS/#1007", std::nullopt},
        {"res:/CSS/#", std::nullopt},
        {"res:/CSS/#10o8", std::nullopt},
        {"res:///usr/bin/zel-segview/1006", std::nullopt},
        {"res:///usr/bin/zel-segview/", std::nullopt},
        {"http://example.invalid/1007", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = FindPageResource(c.uri);
        // Presence is asserted first so a missing result stops the case before its ID is read.
        ASSERT_EQ(found.has_value(), c.id.has_value()) << c.uri;
        if (found) {
            EXPECT_EQ(found->id, *c.id) << c.uri;
        }
    }
}

TEST(PageResources, EachResourceHasItsMimeType) {
    EXPECT_EQ(FindPageResource("res:///x/1007")->mimeType, "text/html");
    EXPECT_EQ(FindPageResource("res:/CSS/#1008")->mimeType, "text/css");
    EXPECT_EQ(FindPageResource("res:/JS/#1009")->mimeType, "text/javascript");
}

TEST(PageResources, PageUriCarriesTheProgramPathSafely) {
    EXPECT_EQ(PageUri("/usr/bin/zel-segview"), "res:///usr/bin/zel-segview/1007");
    // A space becomes %20 and # becomes %23; left raw, # would start a fragment and cut the path.
    EXPECT_EQ(PageUri("/home/me/my build#2/zel-segview"), "res:///home/me/my%20build%232/zel-segview/1007");
    // Whatever the path, the URI still names the page.
    EXPECT_EQ(FindPageResource(PageUri("/tmp/a#1009/b?c"))->id, IDR_HTML_PAGE);
}

}  // namespace
}  // namespace zel
