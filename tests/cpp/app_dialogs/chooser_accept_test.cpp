/*
 * Checks how an accept list becomes file-chooser filters. Entries are split on commas and trimmed
 * of blanks. Each extension becomes a pattern in which every letter is a bracket of both cases and
 * "*" is bracketed to be literal. A type/subtype entry is kept as a media type. Malformed entries
 * are dropped, and the label joins the kept entries with ", ".
 */
#include "app/dialogs/chooser_accept.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(ChooserAccept, ExtensionsBecomeCaseBlindPatternsAndMediaTypesStay) {
    struct Case {
        std::string_view accept;
        std::vector<std::string> patterns;
        std::vector<std::string> mimeTypes;
        std::string label;
    };
    const Case cases[] = {
        {".zlp", {"*.[zZ][lL][pP]"}, {}, "*.zlp"},
        {".cfg", {"*.[cC][fF][gG]"}, {}, "*.cfg"},
        {" .SVG , image/svg+xml", {"*.[sS][vV][gG]"}, {"image/svg+xml"}, "*.SVG, image/svg+xml"},
        {".tar.gz", {"*.[tT][aA][rR].[gG][zZ]"}, {}, "*.tar.gz"},
        {".a*b", {"*.[aA][*][bB]"}, {}, "*.a*b"},
        {"", {}, {}, ""},
        {"., /, x, a/b/c, ,", {}, {}, ""},
    };
    for (const Case& c : cases) {
        const ChooserAccept accept = ParseChooserAccept(c.accept);
        EXPECT_EQ(accept.patterns, c.patterns) << c.accept;
        EXPECT_EQ(accept.mimeTypes, c.mimeTypes) << c.accept;
        EXPECT_EQ(accept.label, c.label) << c.accept;
        // Empty() is true exactly when neither patterns nor media types are left, as with "" or a
        // list of only malformed entries.
        EXPECT_EQ(accept.Empty(), c.patterns.empty() && c.mimeTypes.empty()) << c.accept;
    }
}

}  // namespace
}  // namespace zel
