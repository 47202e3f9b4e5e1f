#include "app/json_text.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(JsonQuote, EscapesWhatCouldBreakOutOfTheLiteral) {
    struct Case { std::string_view text; std::string_view quoted; };
    const Case cases[] = {
        {"", R"("")"},
        {"disconnect", R"("disconnect")"},
        {R"(a"b)", R"("a\"b")"},
        {R"(back\slash)", R"("back\\slash")"},
        {"</script><script>alert(1)</script>", R"("\u003C/script\u003E\u003Cscript\u003Ealert(1)\u003C/script\u003E")"},
        {"x & y", R"("x \u0026 y")"},
        {"line\nbreak\r\t", R"("line\nbreak\r\t")"},
        {std::string_view("nul\0end", 7), R"("nul\u0000end")"},
        {"\x7F", R"("\u007F")"},
        {"\xE2\x80\xA8 \xE2\x80\xA9", R"("\u2028 \u2029")"},
        {"\xC2\xB0" "C \xE4\xB8\xAD", "\"\xC2\xB0" "C \xE4\xB8\xAD\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        // Streaming the input shows which case failed.
        EXPECT_EQ(JsonQuote(c.text), c.quoted) << c.text;
    }
}

TEST(JsonQuote, InvalidUtf8BecomesReplacementCharacters) {
    struct Case { std::string_view text; std::string_view quoted; };
    const Case cases[] = {
        {"\xFF", R"("\uFFFD")"},
        {"a\xC3", R"("a\uFFFD")"},                 // truncated sequence
        {"\xC0\xAF", R"("\uFFFD\uFFFD")"},         // overlong "/"
        {"\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},  // surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(JsonQuote(c.text), c.quoted);
}

}  // namespace
}  // namespace zel
