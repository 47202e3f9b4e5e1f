// The mirror's texts on their way into the page: arguments of one fixed function, never script
// source, and text, never markup.
#include "app/page_writes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/string_table.h"

namespace zel {
namespace {

// The GVariant printed as GLib prints it, and released.
std::string Printed(GVariant* variant) {
    // GLib's buffer from g_variant_print is copied into the std::string before g_free releases it.
    gchar* text = g_variant_print(variant, FALSE);
    std::string printed = text;
    g_free(text);
    // The helper takes over the caller's reference, so it is only ever handed a fresh result such
    // as the one PageWritesArguments returns.
    g_variant_unref(variant);
    return printed;
}

// The hostile text holds a quote, a script close and a tag. It must come back byte for byte as a
// value under writes, keyed by its position as a decimal string. The function text must hold no
// trace of any id.
TEST(PageWrites, TravelAsArgumentsInOrderAndTheFunctionIsFixedText) {
    const std::string hostile = "\"]);alert(1);//</script><b>";
    GVariant* arguments = PageWritesArguments({{"connLost", hostile}, {"PIDValue", "0x00F25841"}});
    ASSERT_NE(arguments, nullptr);
    ASSERT_TRUE(g_variant_is_of_type(arguments, G_VARIANT_TYPE_VARDICT));
    // Not floating means the caller holds a full reference, which the unref after the loop gives
    // back.
    EXPECT_FALSE(g_variant_is_floating(arguments));
    guint32 count = 0;
    ASSERT_TRUE(g_variant_lookup(arguments, "count", "u", &count));
    EXPECT_EQ(count, 2u);
    GVariant* writes = g_variant_lookup_value(arguments, "writes", G_VARIANT_TYPE_VARDICT);
    ASSERT_NE(writes, nullptr);
    const std::pair<const char*, std::string> expected[] = {{"connLost", hostile}, {"PIDValue", "0x00F25841"}};
    for (std::size_t i = 0; i < 2; ++i) {
        GVariant* write = g_variant_lookup_value(writes, std::to_string(i).c_str(), G_VARIANT_TYPE_VARDICT);
        ASSERT_NE(write, nullptr) << i;
        const gchar* id = nullptr;
        const gchar* text = nullptr;
        // The &s format borrows a pointer into the write, so both strings are compared before that
        // write is released.
        EXPECT_TRUE(g_variant_lookup(write, "id", "&s", &id));
        EXPECT_TRUE(g_variant_lookup(write, "text", "&s", &text));
        EXPECT_STREQ(id, expected[i].first);
        EXPECT_EQ(std::string(text), expected[i].second) << "the text arrives exactly as written";
        g_variant_unref(write);
    }
    g_variant_unref(writes);
    g_variant_unref(arguments);

    // The data never reaches the function text, which writes text, never markup.
    const std::string apply = ApplyPageWritesFunction();
    EXPECT_NE(apply.find("textContent"), std::string::npos);
    EXPECT_EQ(apply.find("innerHTML"), std::string::npos);
    EXPECT_EQ(apply.find("connLost"), std::string::npos);
}

// An empty list gives null rather than a variant with count 0, so there is nothing to call the
// function with.
TEST(PageWrites, NothingToWriteIsNoCall) { EXPECT_EQ(PageWritesArguments({}), nullptr); }

// The expected text has one replacement character each for the stray byte, the cut-off lead byte
// and the NUL; the valid two-byte sequence after b is kept.
TEST(PageWrites, TextThatIsNotUtf8ArrivesWithReplacementCharacters) {
    EXPECT_EQ(Printed(PageWritesArguments({{"registerValue", std::string("a\xFF\xC3") + '\0' + "b\xC3\xA9"}})),
              "{'count': <uint32 1>, 'writes': <{'0': <{'id': <'registerValue'>, "
              "'text': <'a\uFFFD\uFFFD\uFFFDb\u00E9'>}>}>}");
}

// A known id gives its table entry; an id with no entry gives back the fallback key passed in.
TEST(StringTable, CaptionComesFromTheTableAndMissingIdsFallBackToTheirKey) {
    EXPECT_EQ(LoadString(IDS_SEGVIEW_TITLE, "IDS_SEGVIEW_TITLE"), "ZelTool - SegView");
    EXPECT_EQ(LoadString(4999, "IDS_NOT_THERE"), "IDS_NOT_THERE");
}

}  // namespace
}  // namespace zel
