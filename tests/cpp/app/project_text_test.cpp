/*
 * Checks case by case that ProjectText decodes a chosen file's bytes as the page does: valid UTF-8
 * passes unchanged, only one leading byte-order mark is dropped, an invalid byte or a NUL becomes
 * the UTF-8 replacement sequence, and empty input gives empty text.
 */
#include "app/project_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zel {
namespace {

TEST(ProjectText, DecodesAsThePageDecodesAChosenFile) {
    struct Case {
        std::string_view name;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"plain", R"({"projectName":"Clock"})", R"({"projectName":"Clock"})"},
        {"UTF-8 kept", "{\"projectName\":\"\xE6\x99\x82\xE9\x90\x98 \xE2\x8F\xB0\"}",
         "{\"projectName\":\"\xE6\x99\x82\xE9\x90\x98 \xE2\x8F\xB0\"}"},
        {"byte-order mark dropped", "\xEF\xBB\xBF{}", "{}"},
        {"only the first byte-order mark", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "\xEF\xBB\xBF{}"},
        {"invalid byte replaced", "{\"a\":\"\xFF\"}", "{\"a\":\"\xEF\xBF\xBD\"}"},
        {"NUL replaced", std::string("{\0}", 3), "{\xEF\xBF\xBD}"},
        {"empty", "", ""},
    };
    // The case name tags each failure so the failing row can be found.
    for (const Case& c : cases) EXPECT_EQ(ProjectText(c.bytes), c.text) << c.name;
}

}  // namespace
}  // namespace zel
