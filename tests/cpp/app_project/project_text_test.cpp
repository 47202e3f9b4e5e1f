/*
 * Checks that ProjectText turns a project file's bytes into text as the page decodes a chosen
 * file. One leading byte-order mark is dropped, and a second one stays; valid UTF-8, four-byte
 * sequences and NUL bytes pass unchanged. Each invalid stretch becomes one U+FFFD per longest
 * valid beginning, so a cut sequence is one replacement while an overlong form, a surrogate or a
 * value past U+10FFFF give one per byte.
 */
#include "app/project/project_text.h"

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
        {"NUL kept, as the page's decoder keeps it", std::string("{\0}", 3), std::string("{\0}", 3)},
        // One U+FFFD for each longest valid beginning, as a browser decodes.
        {"cut sequence is one replacement", "a\xE6\x99" "b", "a\xEF\xBF\xBD" "b"},
        {"cut sequence at the end", "a\xF0\x9F\x98", "a\xEF\xBF\xBD"},
        {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"four-byte kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"empty", "", ""},
    };
    // Each case's name is printed when its text differs.
    for (const Case& c : cases) EXPECT_EQ(ProjectText(c.bytes), c.text) << c.name;
}

}  // namespace
}  // namespace zel
