// The bridge's messages as they travel: the host's as JSON objects with their members, text of any
// origin kept as text (quotes, markup, bytes that are not UTF-8), and the page's read strictly:
// anything that is not a message the page sends, or has members of other types, reads as nothing.

#include "app/bridge/bridge_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/bridge/bridge_protocol.h"

namespace zel::bridge {
namespace {

using nlohmann::json;

// Each byte holds its own index, so the printed registers show their byte order. Bytes 0 to 3
// print as 03020100: each four bytes are printed highest first as eight hex digits, followed by a
// comma.
DisplayBuffer Counting() {
    DisplayBuffer buffer{};
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i);
    return buffer;
}

TEST(BridgeMessages, TheHostsMessagesCarryTheirMembers) {
    struct Case {
        const char* name;
        std::string text;
        json expected;
    };
    // One enabled and one disabled button show that the enabled flag travels per button. Caption,
    // ok, cancel and cancelShown are not set here, yet they appear in the expected message with
    // their values.
    ZelLinkSelectContent choice;
    choice.group = "Select one Zel-Link";
    choice.buttons = {{"ID: 5a100001", true}, {"ID: 5a100002", false}};
    choice.checked = 0;
    // A default frame reads as disconnected, with empty PID and registers.
    const Case cases[] = {
        {"frame, nothing yet", MirrorFrameMessage({}),
         {{"type", "mirrorFrame"}, {"connLost", "disconnect"}, {"PIDValue", ""}, {"registerValue", ""}}},
        {"frame, live", MirrorFrameMessage({LinkState::Live, 0x00F25841, Counting()}),
         {{"type", "mirrorFrame"},
          {"connLost", ""},
          {"PIDValue", "0x00F25841"},
          {"registerValue",
           "03020100,07060504,0B0A0908,0F0E0D0C,13121110,17161514,1B1A1918,1F1E1D1C,23222120,27262524,2B2A2928,"
           "2F2E2D2C,"}}},
        {"open project", OpenProjectMessage("demo.zlp", "{\"a\": 1}", ""),
         {{"type", "openProject"}, {"name", "demo.zlp"}, {"text", "{\"a\": 1}"}, {"failure", ""}}},
        {"save", SaveMessage(), {{"type", "save"}}},
        {"file saved", FileSavedMessage("project", "demo.zlp", true),
         {{"type", "fileSaved"}, {"kind", "project"}, {"name", "demo.zlp"}, {"written", true}}},
        {"save question answered", SaveQuestionAnswerMessage("discard"), {{"type", "saveQuestionAnswer"}, {"answer", "discard"}}},
        {"menu command", MenuCommandMessage("saveAs"), {{"type", "menuCommand"}, {"command", "saveAs"}}},
        {"adapter choice", AdapterChoiceMessage(choice),
         {{"type", "adapterChoice"},
          {"caption", "Zel-Link"},
          {"group", "Select one Zel-Link"},
          {"message", ""},
          {"buttons", json::array({{{"text", "ID: 5a100001"}, {"enabled", true}}, {{"text", "ID: 5a100002"}, {"enabled", false}}})},
          {"checked", 0},
          {"ok", "OK"},
          {"cancel", "Cancel"},
          {"cancelShown", true}}},
        {"adapter choice closed", AdapterChoiceClosedMessage(), {{"type", "adapterChoiceClosed"}}},
        {"title", WindowTitleMessage("*Demo clock - ZelTool - SegView"),
         {{"type", "windowTitle"}, {"text", "*Demo clock - ZelTool - SegView"}}},
        {"program info", ProgramInfoMessage("/README.html", "/licences.html"),
         {{"type", "programInfo"},
          {"caption", "About ZelTool - SegView"},
          {"version", "Version 1.05"},
          {"notice", "ZelTool - SegView, \u00A9 2026"},
          {"link", "/README.html"},
          {"licences", "Licences"},
          {"licencesLink", "/licences.html"},
          {"ok", "OK"}}},
        {"elsewhere", ElsewhereMessage(), {{"type", "elsewhere"}}},
    };
    // Parsed JSON is compared, so member order and spacing do not matter.
    for (const Case& c : cases) EXPECT_EQ(json::parse(c.text), c.expected) << c.name;
}

TEST(BridgeMessages, OutsideTextStaysTextAndBecomesValidUtf8) {
    // The name mixes a script close, a tag with a handler, both quote kinds, a backslash and a
    // newline; all must come back unchanged.
    const std::string hostile = "</script><img src=x onerror=alert(1)>\"'\\\n";
    const json message = json::parse(OpenProjectMessage(hostile, std::string("{\0}", 3), "no \xFF access"));
    EXPECT_EQ(message["name"], hostile);
    EXPECT_EQ(message["text"], std::string("{\0}", 3)) << "a NUL travels escaped";
    // The stray byte in the failure text becomes the UTF-8 replacement sequence while the rest is
    // kept.
    EXPECT_EQ(message["failure"], "no \xEF\xBF\xBD access");
    const std::string text = OpenProjectMessage("a", std::string("{\0}", 3), "");
    // The NUL reaches the parsed text through an escape, while the serialized message carries no
    // raw NUL.
    EXPECT_EQ(text.find('\0'), std::string::npos) << "the text itself holds no NUL (a GVariant string cannot)";
}

// Every host builder, called with empty arguments, must produce a type that kMessages lists with
// the host as sender. A builder added without its protocol row fails here.
TEST(BridgeMessages, EveryTypeTheHostMakesIsTheHostsInTheProtocol) {
    for (const std::string& text : {MirrorFrameMessage({}), OpenProjectMessage("", "", ""), SaveMessage(),
                                    FileSavedMessage("", "", false), SaveQuestionAnswerMessage(""),
                                    MenuCommandMessage(""), AdapterChoiceMessage({}), AdapterChoiceClosedMessage(),
                                    WindowTitleMessage(""), ProgramInfoMessage("", ""), ElsewhereMessage()}) {
        const std::string type = json::parse(text)["type"];
        bool listed = false;
        // The check ORs across all rows, so a type matters only if a row has it with the host as
        // sender.
        for (const MessageRow& row : kMessages) listed = listed || (row.type == type && row.sender == Sender::Host);
        EXPECT_TRUE(listed) << type;
    }
}

TEST(BridgeMessages, ThePagesMessagesAreReadStrictly) {
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
    };
    // Every malformed or foreign input, including one nested 100000 levels deep, must give an
    // empty optional rather than a message.
    const Case cases[] = {
        {"mode switch", R"({"type":"modeSwitch","emulatorMode":true,"pidValueEmpty":false})", true},
        {"not JSON", "{type: modeSwitch}", false},
        {"truncated", R"({"type":"modeSwitch","emulatorMode":tr)", false},
        {"an array", R"(["modeSwitch"])", false},
        {"no type", R"({"emulatorMode":true})", false},
        {"type not text", R"({"type":7})", false},
        {"unknown type", R"({"type":"formatDisk"})", false},
        {"a type only the host sends", R"({"type":"mirrorFrame","connLost":""})", false},
        {"empty", "", false},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePageMessage(c.text).has_value(), c.parsed) << c.name;

    // A parsed message carries its type apart from its members.
    const auto message = ParsePageMessage(R"({"type":"modeSwitch","emulatorMode":true,"pidValueEmpty":false})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, "modeSwitch");
    // The type is taken out of the members, so the per-type readers see only their own fields.
    EXPECT_FALSE(message->members.contains("type"));
}

// Each reader gives nothing when a member is missing or of another JSON type; there is no coercion
// from numbers or text.
TEST(BridgeMessages, MembersOfAnotherTypeMakeTheMessageNothing) {
    const auto members = [](const char* text) { return json::parse(text); };
    EXPECT_TRUE(ModeSwitchOf(members(R"({"emulatorMode":true,"pidValueEmpty":true})")));
    EXPECT_FALSE(ModeSwitchOf(members(R"({"emulatorMode":1,"pidValueEmpty":true})")));
    EXPECT_FALSE(ModeSwitchOf(members(R"({"emulatorMode":true})")));
    EXPECT_EQ(SaveAnswerOf(members(R"({"offered":false})")), std::optional<bool>(false));
    EXPECT_FALSE(SaveAnswerOf(members(R"({"offered":"yes"})")));

    struct IndexCase {
        const char* text;
        std::optional<int> index;
    };
    // An integral double such as 2.0 reads as 2, and -1 is accepted. A fraction, a value beyond
    // int (1e300 or 99999999999), text or no index gives nothing.
    for (const IndexCase& c : {IndexCase{R"({"index":3})", 3}, IndexCase{R"({"index":-1})", -1},
                               IndexCase{R"({"index":2.0})", 2}, IndexCase{R"({"index":2.5})", std::nullopt},
                               IndexCase{R"({"index":1e300})", std::nullopt},
                               IndexCase{R"({"index":99999999999})", std::nullopt},
                               IndexCase{R"({"index":"1"})", std::nullopt}, IndexCase{R"({})", std::nullopt}}) {
        EXPECT_EQ(AdapterPointedOf(members(c.text)), c.index) << c.text;
    }
    // The file routes of the GTK window: every member there, each of its type.
    const auto save = SaveFileOf(members(R"({"kind":"picture","name":"a.svg","text":"<svg/>","png":"iVBO","saveAs":false})"));
    ASSERT_TRUE(save);
    EXPECT_EQ(std::tie(save->kind, save->name, save->text, save->png, save->saveAs),
              std::make_tuple(std::string("picture"), std::string("a.svg"), std::string("<svg/>"), std::string("iVBO"), false));
    // A missing png rejects the whole save, even though the other members are valid.
    EXPECT_FALSE(SaveFileOf(members(R"({"kind":"project","name":"a.zlp","text":"{}","saveAs":true})"))) << "no png";
    EXPECT_FALSE(SaveFileOf(members(R"({"kind":"project","name":"a.zlp","text":7,"png":"","saveAs":true})")));
    EXPECT_EQ(OpenFileOf(members(R"({"recent":true})")), std::optional<bool>(true));
    EXPECT_FALSE(OpenFileOf(members(R"({"recent":"yes"})")));
    EXPECT_EQ(ProjectOpenedOf(members(R"({"loaded":false})")), std::optional<bool>(false));
    EXPECT_FALSE(ProjectOpenedOf(members(R"({})")));
    const auto question = AskToSaveOf(members(R"({"question":"Q?","detail":"D","save":"_Save","discard":"_Discard","cancel":"_Cancel"})"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->discard, "_Discard");
    // Without cancel the question is rejected, even though the other four texts are present.
    EXPECT_FALSE(AskToSaveOf(members(R"({"question":"Q?","detail":"D","save":"_Save","discard":"_Discard"})")));

    const auto answer = AdapterAnswerOf(members(R"({"index":1,"cancelled":false})"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->index, 1);
    EXPECT_FALSE(answer->cancelled);
    // An index alone is not an answer; cancelled must be there as a boolean.
    EXPECT_FALSE(AdapterAnswerOf(members(R"({"index":1})")));
}

}  // namespace
}  // namespace zel::bridge
