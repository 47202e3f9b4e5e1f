// The parsing and comparing under the server's rules, where a slip would let a wrong secret
// through or lose the right one.

#include "app/web/request_rules.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zel::web {
namespace {

using Views = std::vector<std::string_view>;

// Every mismatch must be caught: a differing first or last byte, a view shorter or longer than the
// expected one, and an empty view.
TEST(RequestRulesTest, SecretsMatchOnlyWhenEveryByteAndTheLengthAgree) {
    struct Case {
        std::string_view given;
        bool same;
    };
    const std::string_view expected = "00112233445566778899aabbccddeeff";
    // The last case is 33 bytes, the expected text followed by a NUL. It counts in the view's
    // size, so it must differ by length even though a C-string comparison would stop before it.
    const Case cases[] = {
        {"00112233445566778899aabbccddeeff", true},
        {"00112233445566778899aabbccddeefe", false},  // the last byte
        {"10112233445566778899aabbccddeeff", false},  // the first byte
        {"00112233445566778899aabbccddeef", false},   // a prefix
        {"00112233445566778899aabbccddeeff0", false}, // longer
        {"", false},
        {std::string_view("00112233445566778899aabbccddeeff\0", 33), false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameSecret(expected, c.given), c.same) << c.given;
}

// A name matches only whole and in its exact case, so "tokens", "xtoken" and "Token" give nothing.
// Repeats give one value each, in order. The value runs from the first '=', so "a=b" stays whole,
// and a bare name gives an empty value.
TEST(RequestRulesTest, QueryValuesAreFoundByTheirExactName) {
    struct Case {
        std::string_view query;
        Views values;
    };
    const Case cases[] = {
        {"token=abc", {"abc"}},
        {"a=1&token=abc&b=2", {"abc"}},
        {"token=a&token=b", {"a", "b"}},
        {"tokens=abc&xtoken=abc&Token=abc", {}},
        {"token=a=b", {"a=b"}},
        {"token", {""}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QueryValues(c.query, "token"), c.values) << c.query;
}

// The name must match whole across every Cookie field given. Values from separate fields and
// repeats within one field are all collected, and a trailing ';' adds nothing.
TEST(RequestRulesTest, CookieValuesAreFoundByTheirExactNameInEveryField) {
    struct Case {
        Views fields;
        Views values;
    };
    const Case cases[] = {
        {{"zel-segview-8080=abc"}, {"abc"}},
        {{"theme=dark; zel-segview-8080=abc; lang=en"}, {"abc"}},
        {{"zel-segview-80800=x; zel-segview-808=y; xzel-segview-8080=z"}, {}},
        {{"zel-segview-8080=one; zel-segview-8080=two"}, {"one", "two"}},
        {{"theme=dark", "zel-segview-8080=abc"}, {"abc"}},
        {{"zel-segview-8080=abc;"}, {"abc"}},
        {{""}, {}},
    };
    // Only the first field is printed on failure; each case's first field differs, so it still
    // tells which case failed.
    for (const Case& c : cases) EXPECT_EQ(CookieValues(c.fields, "zel-segview-8080"), c.values) << c.fields.front();
}

}  // namespace
}  // namespace zel::web
