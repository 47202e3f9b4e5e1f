/*
 * Builds the host's messages as JSON text and reads the page's messages back, using
 * nlohmann::json. Every host message starts from {"type": NAME}, gets its members, and is dumped
 * as one compact line. Every page message is parsed without exceptions and checked against the
 * Page rows of kMessages. Its type is then stripped, so each ...Of reader sees only the members. A
 * reader takes a member only when it is present and of the exact JSON kind, and returns nothing
 * when any member fails, so a caller never gets half a message.
 */
#include "app/bridge/bridge_messages.h"

#include <algorithm>
#include <limits>

#include "app/bridge/bridge_protocol.h"
#include "app/dialogs/about_layout.h"
#include "mirror/register_text.h"

namespace zel::bridge {
namespace {

using nlohmann::json;

json Message(std::string_view type) { return json{{"type", type}}; }

// Text for the carrier: valid UTF-8 whatever the strings held (a file's name, a project's text).
std::string Text(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

// A linear scan of kMessages. A type that the table lists only for the host, such as mirrorFrame,
// is not a page message, so the page cannot feed the host's own messages back in.
bool IsPageMessage(std::string_view type) {
    return std::any_of(std::begin(kMessages), std::end(kMessages),
                       [&](const MessageRow& row) { return row.sender == Sender::Page && row.type == type; });
}

// Uses find rather than operator[], which is undefined on a const object when the key is missing.
// The nullptr result stands for an absent member.
const json* Member(const json& members, const char* name) {
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &*found;
}

// No coercion: 1, "true" or null given for a boolean member all give nothing.
std::optional<bool> Bool(const json& members, const char* name) {
    const json* member = Member(members, name);
    if (member == nullptr || !member->is_boolean()) return std::nullopt;
    return member->get<bool>();
}

std::optional<std::string> String(const json& members, const char* name) {
    const json* member = Member(members, name);
    if (member == nullptr || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

// A whole number that fits an int (JSON has only one number type: 2.0 is 2, 2.5 is none).
std::optional<int> Int(const json& members, const char* name) {
    const json* member = Member(members, name);
    if (member == nullptr) return std::nullopt;
    // Integer values are read as int64 and range-checked against int, so 3000000000 gives nothing.
    if (member->is_number_integer()) {
        const auto value = member->get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(value);
    }
    if (member->is_number_float()) {
        // The round trip through int64 keeps only whole values. 2.0 comes back as 2 and passes;
        // 2.5 comes back as 2, differs, and gives nothing.
        const double value = member->get<double>();
        if (value != static_cast<double>(static_cast<std::int64_t>(value)) || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(value);
    }
    return std::nullopt;
}

}  // namespace

// The three texts come from BridgeTextsOf. Their keys are the element ids held in kIdConnLost and
// its siblings, not literals.
std::string MirrorFrameMessage(const MirrorFrame& frame) {
    const BridgeTexts texts = BridgeTextsOf(frame);
    json message = Message(kMirrorFrame);
    message[std::string(kIdConnLost)] = texts.connLost;
    message[std::string(kIdPIDValue)] = texts.pidValue;
    message[std::string(kIdRegisterValue)] = texts.registerValue;
    return Text(message);
}

// All three members are always present; failure is an empty string when the file was read.
std::string OpenProjectMessage(std::string_view name, std::string_view text, std::string_view failure) {
    json message = Message(kOpenProject);
    message["name"] = name;
    message["text"] = text;
    message["failure"] = failure;
    return Text(message);
}

std::string SaveMessage() { return Text(Message(kSave)); }

std::string FileSavedMessage(std::string_view kind, std::string_view name, bool written) {
    json message = Message(kFileSaved);
    message["kind"] = kind;
    message["name"] = name;
    message["written"] = written;
    return Text(message);
}

std::string SaveQuestionAnswerMessage(std::string_view answer) {
    json message = Message(kSaveQuestionAnswer);
    message["answer"] = answer;
    return Text(message);
}

std::string MenuCommandMessage(std::string_view command) {
    json message = Message(kMenuCommand);
    message["command"] = command;
    return Text(message);
}

// The buttons go as an array of {text, enabled} in content order, so checked indexes into it. The
// caption and the OK and Cancel texts are the dialog's constants, not the content's.
std::string AdapterChoiceMessage(const ZelLinkSelectContent& content) {
    json message = Message(kAdapterChoice);
    message["caption"] = kZelLinkCaption;
    message["group"] = content.group;
    message["message"] = content.message;
    json buttons = json::array();
    for (const auto& button : content.buttons) buttons.push_back({{"text", button.text}, {"enabled", button.enabled}});
    message["buttons"] = std::move(buttons);
    message["checked"] = content.checked;
    message["ok"] = kZelLinkOk;
    message["cancel"] = kZelLinkCancel;
    message["cancelShown"] = content.cancelShown;
    return Text(message);
}

std::string AdapterChoiceClosedMessage() { return Text(Message(kAdapterChoiceClosed)); }

std::string WindowTitleMessage(std::string_view title) {
    json message = Message(kWindowTitle);
    message["text"] = title;
    return Text(message);
}

// Only the two link addresses come from the caller; every other text is one of the About box's
// constants.
std::string ProgramInfoMessage(std::string_view link, std::string_view licencesLink) {
    json message = Message(kProgramInfo);
    message["caption"] = kAboutCaption;
    message["version"] = kAboutVersion;
    message["notice"] = kAboutNotice;
    message["link"] = link;
    message["licences"] = kAboutLicences;
    message["licencesLink"] = licencesLink;
    message["ok"] = kAboutOk;
    return Text(message);
}

std::string ElsewhereMessage() { return Text(Message(kElsewhere)); }

std::optional<PageMessage> ParsePageMessage(std::string_view text) {
    // Parses with no callback and with exceptions off. Bad JSON comes back as a discarded value
    // instead of throwing, so page text cannot end the program here.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    const json* type = Member(parsed, "type");
    // get_ref checks the type without copying it; the type is copied only once the message is
    // accepted.
    if (type == nullptr || !type->is_string() || !IsPageMessage(type->get_ref<const std::string&>())) {
        return std::nullopt;
    }
    // The whole parsed object becomes members and only type is erased, so members the protocol
    // does not list pass through unread.
    PageMessage message{type->get<std::string>(), std::move(parsed)};
    message.members.erase("type");
    return message;
}

// Both members are required; the struct's defaults are never used on this path.
std::optional<ModeSwitch> ModeSwitchOf(const json& members) {
    const auto emulatorMode = Bool(members, "emulatorMode");
    const auto pidValueEmpty = Bool(members, "pidValueEmpty");
    if (!emulatorMode || !pidValueEmpty) return std::nullopt;
    return ModeSwitch{*emulatorMode, *pidValueEmpty};
}

std::optional<bool> SaveAnswerOf(const json& members) { return Bool(members, "offered"); }

std::optional<SaveFileRequest> SaveFileOf(const json& members) {
    auto kind = String(members, "kind");
    auto name = String(members, "name");
    auto text = String(members, "text");
    auto png = String(members, "png");
    const auto saveAs = Bool(members, "saveAs");
    // Every member is required, png and saveAs included, whatever the kind. An empty png string is
    // still a valid value.
    if (!kind || !name || !text || !png || !saveAs) return std::nullopt;
    return SaveFileRequest{std::move(*kind), std::move(*name), std::move(*text), std::move(*png), *saveAs};
}

std::optional<bool> OpenFileOf(const json& members) { return Bool(members, "recent"); }

std::optional<bool> ProjectOpenedOf(const json& members) { return Bool(members, "loaded"); }

std::optional<SaveQuestionTexts> AskToSaveOf(const json& members) {
    auto question = String(members, "question");
    auto detail = String(members, "detail");
    auto save = String(members, "save");
    auto discard = String(members, "discard");
    auto cancel = String(members, "cancel");
    if (!question || !detail || !save || !discard || !cancel) return std::nullopt;
    return SaveQuestionTexts{std::move(*question), std::move(*detail), std::move(*save), std::move(*discard),
                             std::move(*cancel)};
}

// Any int is accepted, negative ones too; the range against the buttons is the dialog's check.
std::optional<int> AdapterPointedOf(const json& members) { return Int(members, "index"); }

// -1 and other negative indexes pass here. What an out-of-range index means is decided by the page
// dialog.
std::optional<AdapterAnswer> AdapterAnswerOf(const json& members) {
    const auto index = Int(members, "index");
    const auto cancelled = Bool(members, "cancelled");
    if (!index || !cancelled) return std::nullopt;
    return AdapterAnswer{*index, *cancelled};
}

}  // namespace zel::bridge
