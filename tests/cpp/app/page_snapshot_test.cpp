/*
 * Tests SnapshotPageDocument, which only knows elements whose ids belong to the snapshot. It
 * records text writes in order, leaves out a write that matches the current text, and turns the
 * writes into a GVariant vardict of a count and numbered id/text entries. Its fixed function texts
 * never contain ids or data. The file also runs one mirror tick against a snapshot and checks the
 * string table's fallback to the key.
 */
#include "app/page_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/string_table.h"
#include "ice/zel_ice.h"
#include "mirror/mirror_tick.h"

namespace zel {
namespace {

TEST(SnapshotPageDocument, ElementsNotInTheSnapshotAreAbsent) {
    SnapshotPageDocument document;
    document.SetElement("connLost", {false, std::string("disconnect")});
    // An id outside the snapshot's ids is ignored by SetElement, as the lookup below shows.
    document.SetElement("somethingElse", {false, std::string("x")});
    EXPECT_NE(document.GetElementById("connLost"), nullptr);
    EXPECT_EQ(document.GetElementById("PIDValue"), nullptr);
    EXPECT_EQ(document.GetElementById("somethingElse"), nullptr);
    // With no writes recorded, ApplyArguments returns null rather than an empty dictionary.
    EXPECT_EQ(document.ApplyArguments(), nullptr) << "nothing written, nothing to apply";
}

TEST(SnapshotPageDocument, RecordsWritesInOrderAndReadsBackWhatWasWritten) {
    SnapshotPageDocument document;
    // nullopt stands for a text that could not be read, and GetInnerText gives it back as an empty
    // optional.
    document.SetElement("PIDValue", {false, std::nullopt});
    IPageElement* pid = document.GetElementById("PIDValue");
    ASSERT_NE(pid, nullptr);
    EXPECT_FALSE(pid->GetInnerText().has_value());
    pid->PutInnerText("0x00F25841");
    // An empty write is still recorded and read back as "", not as nullopt.
    pid->PutInnerText("");
    EXPECT_EQ(pid->GetInnerText(), "");
    const std::vector<std::pair<std::string, std::string>> expected{{"PIDValue", "0x00F25841"},
                                                                    {"PIDValue", ""}};
    EXPECT_EQ(document.Writes(), expected);
}

// The GVariant printed as GLib prints it, and released.
std::string Printed(GVariant* variant) {
    gchar* text = g_variant_print(variant, FALSE);
    std::string printed = text;
    g_free(text);
    g_variant_unref(variant);
    return printed;
}

TEST(SnapshotPageDocument, WritesTravelAsArgumentsInOrderAndTheFunctionsAreFixedText) {
    SnapshotPageDocument document;
    document.SetElement("connLost", {});
    document.SetElement("PIDValue", {});
    // Holds a quote, a bracket, a script end tag and markup, to show that none of it is altered on
    // the way.
    const std::string hostile = "\"]);alert(1);//</script><b>";
    document.GetElementById("connLost")->PutInnerText(hostile);
    document.GetElementById("PIDValue")->PutInnerText("0x00F25841");

    GVariant* arguments = document.ApplyArguments();
    ASSERT_NE(arguments, nullptr);
    ASSERT_TRUE(g_variant_is_of_type(arguments, G_VARIANT_TYPE_VARDICT));
    // Not floating, so the caller holds a full reference and must drop it, as it does below.
    EXPECT_FALSE(g_variant_is_floating(arguments));
    guint32 count = 0;
    ASSERT_TRUE(g_variant_lookup(arguments, "count", "u", &count));
    EXPECT_EQ(count, 2u);
    GVariant* writes = g_variant_lookup_value(arguments, "writes", G_VARIANT_TYPE_VARDICT);
    ASSERT_NE(writes, nullptr);
    const std::pair<const char*, std::string> expected[] = {{"connLost", hostile}, {"PIDValue", "0x00F25841"}};
    for (std::size_t i = 0; i < 2; ++i) {
        // The writes are keyed by their decimal index ("0", "1"), which is how their order
        // survives the dictionary.
        GVariant* write = g_variant_lookup_value(writes, std::to_string(i).c_str(), G_VARIANT_TYPE_VARDICT);
        ASSERT_NE(write, nullptr) << i;
        const gchar* id = nullptr;
        const gchar* text = nullptr;
        // "&s" borrows the string from write, so text is compared before write is unreferenced.
        EXPECT_TRUE(g_variant_lookup(write, "id", "&s", &id));
        EXPECT_TRUE(g_variant_lookup(write, "text", "&s", &text));
        EXPECT_STREQ(id, expected[i].first);
        EXPECT_EQ(std::string(text), expected[i].second) << "the text arrives exactly as written";
        g_variant_unref(write);
    }
    g_variant_unref(writes);
    g_variant_unref(arguments);

    // The data never reaches the function text, which writes text, never markup.
    const std::string apply = SnapshotPageDocument::ApplyFunction();
    EXPECT_NE(apply.find("textContent"), std::string::npos);
    EXPECT_EQ(apply.find("innerHTML"), std::string::npos);
    // No element id appears in the function text, so ids and text reach the page only as
    // arguments.
    EXPECT_EQ(apply.find("connLost"), std::string::npos);
}

TEST(SnapshotPageDocument, TextThatIsNotUtf8ArrivesWithReplacementCharacters) {
    SnapshotPageDocument document;
    document.SetElement("registerValue", {});
    // The bytes are a, FF, a lone C3, NUL, b, then C3 A9 (é); the first three invalid bytes each
    // become U+FFFD, and é passes through.
    document.GetElementById("registerValue")->PutInnerText(std::string("a\xFF\xC3") + '\0' + "b\xC3\xA9");
    EXPECT_EQ(Printed(document.ApplyArguments()),
              "{'count': <uint32 1>, 'writes': <{'0': <{'id': <'registerValue'>, "
              "'text': <'a\uFFFD\uFFFD\uFFFDb\u00E9'>}>}>}");
}

TEST(SnapshotPageDocument, TheSnapshotAsksForTheFourBridgeElementsByArgument) {
    // The four ids go in this fixed order, keyed "0" to "3".
    EXPECT_EQ(Printed(SnapshotPageDocument::SnapshotArguments()),
              "{'count': <uint32 4>, 'ids': <{'0': <'connLost'>, '1': <'registerValue'>, '2': <'PIDValue'>, "
              "'3': <'modeSwitch'>}>}");
    const std::string snapshot = SnapshotPageDocument::SnapshotFunction();
    EXPECT_NE(snapshot.find("ids[i]"), std::string::npos);
    EXPECT_EQ(snapshot.find("connLost"), std::string::npos);
}

TEST(SnapshotPageDocument, AWriteOfTheTextAnElementAlreadyHoldsIsLeftOut) {
    SnapshotPageDocument document;
    document.SetElement("connLost", {false, std::string("disconnect")});
    document.SetElement("PIDValue", {false, std::nullopt});
    IPageElement* connLost = document.GetElementById("connLost");
    connLost->PutInnerText("disconnect");
    // The write equals the element's current text "disconnect", so nothing is recorded.
    EXPECT_EQ(document.ApplyArguments(), nullptr) << "nothing changes, nothing to apply";
    // A change and its undoing in one tick both go out, so the page ends with what the tick set.
    connLost->PutInnerText("");
    connLost->PutInnerText("disconnect");
    // A text that could not be read is always written.
    document.GetElementById("PIDValue")->PutInnerText("");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"connLost", ""}, {"connLost", "disconnect"}, {"PIDValue", ""}};
    EXPECT_EQ(document.Writes(), expected);
}

TEST(SnapshotPageDocument, TheTickOnASnapshotProducesTheBridgeWrites) {
    SnapshotPageDocument document;
    // Each element starts as "x", so any text the tick writes differs from it and is recorded.
    for (const auto id : SnapshotPageDocument::kIds) document.SetElement(id, {false, std::string("x")});
    // Create Mode with nothing connected: the tick never touches the session.
    struct NoTimer final : IMirrorTimer {
        // The tick may ask for a timer; here the request is ignored.
        void SetTimer(unsigned) override {}
    } timer;
    CZelICE session(nullptr);
    CMirrorTick(session, timer).Run(&document);
    // Only connLost and PIDValue get writes; registerValue and modeSwitch keep "x".
    const std::vector<std::pair<std::string, std::string>> expected{{"connLost", "disconnect"},
                                                                    {"PIDValue", ""}};
    EXPECT_EQ(document.Writes(), expected);
}

TEST(StringTable, CaptionComesFromTheTableAndMissingIdsFallBackToTheirKey) {
    EXPECT_EQ(LoadString(IDS_SEGVIEW_TITLE, "IDS_SEGVIEW_TITLE"), "ZelTool - SegView");
    // 4999 is not in the table, so the key given as the second argument comes back.
    EXPECT_EQ(LoadString(4999, "IDS_NOT_THERE"), "IDS_NOT_THERE");
}

}  // namespace
}  // namespace zel
