#include "app/page_snapshot.h"

#include <gtest/gtest.h>

#include "app/string_table.h"
#include "mirror/mirror_tick.h"

namespace zel {
namespace {

TEST(SnapshotPageDocument, ElementsNotInTheSnapshotAreAbsent) {
    SnapshotPageDocument document;
    document.SetElement("connLost", {false, std::string("disconnect")});
    document.SetElement("somethingElse", {false, std::string("x")});
    EXPECT_NE(document.GetElementById("connLost"), nullptr);
    EXPECT_EQ(document.GetElementById("PIDValue"), nullptr);
    EXPECT_EQ(document.GetElementById("somethingElse"), nullptr);
    EXPECT_EQ(document.ApplyScript(), "");
}

TEST(SnapshotPageDocument, RecordsWritesInOrderAndReadsBackWhatWasWritten) {
    SnapshotPageDocument document;
    document.SetElement("PIDValue", {false, std::nullopt});
    IPageElement* pid = document.GetElementById("PIDValue");
    ASSERT_NE(pid, nullptr);
    EXPECT_FALSE(pid->GetInnerText().has_value());
    pid->PutInnerText("0x00F25841");
    pid->PutInnerText("");
    EXPECT_EQ(pid->GetInnerText(), "");
    const std::vector<std::pair<std::string, std::string>> expected{{"PIDValue", "0x00F25841"},
                                                                    {"PIDValue", ""}};
    EXPECT_EQ(document.Writes(), expected);
}

TEST(SnapshotPageDocument, ApplyScriptKeepsHostileTextInsideItsLiteral) {
    SnapshotPageDocument document;
    document.SetElement("connLost", {});
    document.GetElementById("connLost")->PutInnerText("\"]);alert(1);//</script><b>");
    const std::string script = document.ApplyScript();
    EXPECT_NE(script.find(R"(["connLost","\"]);alert(1);//\u003C/script\u003E\u003Cb\u003E"])"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("textContent"), std::string::npos);
    EXPECT_EQ(script.find("innerHTML"), std::string::npos);
}

TEST(SnapshotPageDocument, TheTickOnASnapshotProducesTheBridgeWrites) {
    SnapshotPageDocument document;
    for (const auto id : SnapshotPageDocument::kIds) document.SetElement(id, {false, std::string()});
    CMirrorTick().Run(document);
    const std::vector<std::pair<std::string, std::string>> expected{{"connLost", "disconnect"},
                                                                    {"PIDValue", ""}};
    EXPECT_EQ(document.Writes(), expected);
}

TEST(StringTable, CaptionComesFromTheTableAndMissingIdsFallBackToTheirKey) {
    EXPECT_EQ(LoadString(IDS_SEGVIEW_TITLE, "IDS_SEGVIEW_TITLE"), "ZelTool - SegView");
    EXPECT_EQ(LoadString(4999, "IDS_NOT_THERE"), "IDS_NOT_THERE");
}

}  // namespace
}  // namespace zel
