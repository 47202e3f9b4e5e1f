#pragma once
// The bridge's messages as JSON text (app/bridge/bridge_protocol.h names and describes them): the
// host's made here, the page's read here. Text of any origin travels as a JSON string, never as
// markup or script; bytes that are not UTF-8 become U+FFFD on the way.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/dialogs/zel_link_select_rules.h"
#include "mirror/mirror_frame.h"

namespace zel::bridge {

// ---- the host's messages ----
std::string MirrorFrameMessage(const MirrorFrame& frame);
std::string OpenProjectMessage(std::string_view name, std::string_view text, std::string_view failure);
std::string SaveMessage();
std::string FileSavedMessage(std::string_view kind, std::string_view name, bool written);
std::string SaveQuestionAnswerMessage(std::string_view answer);
std::string MenuCommandMessage(std::string_view command);
std::string AdapterChoiceMessage(const ZelLinkSelectContent& content);
std::string AdapterChoiceClosedMessage();
std::string WindowTitleMessage(std::string_view title);
// The About box's texts (app/dialogs/about_layout.h) with the addresses of its two links.
std::string ProgramInfoMessage(std::string_view link, std::string_view licencesLink);
std::string ElsewhereMessage();

// ---- the page's messages ----
// A message of a type the page sends, with its members; nothing for text that is not one (not
// JSON, not an object, no such type, a type only the host sends).
struct PageMessage {
    std::string type;
    nlohmann::json members;
};
std::optional<PageMessage> ParsePageMessage(std::string_view text);

// Each message's members, read strictly: nothing when one is missing or of another type.
struct ModeSwitch {
    bool emulatorMode = false;
    bool pidValueEmpty = true;
};
std::optional<ModeSwitch> ModeSwitchOf(const nlohmann::json& members);
std::optional<bool> SaveAnswerOf(const nlohmann::json& members);
// A file the page asks the program to save: its kind ("project", "header", "picture"), the name
// to propose, its text, a picture's PNG in base64, and whether to ask where although the project
// has its file.
struct SaveFileRequest {
    std::string kind;
    std::string name;
    std::string text;
    std::string png;
    bool saveAs = true;
};
std::optional<SaveFileRequest> SaveFileOf(const nlohmann::json& members);
// openFile: whether the project chosen in Open Recent is meant (else the chooser's).
std::optional<bool> OpenFileOf(const nlohmann::json& members);
// projectOpened: whether the page took the project of the last openProject.
std::optional<bool> ProjectOpenedOf(const nlohmann::json& members);
// askToSave: the question about unsaved changes and its three buttons' texts.
struct SaveQuestionTexts {
    std::string question;
    std::string detail;
    std::string save;
    std::string discard;
    std::string cancel;
};
std::optional<SaveQuestionTexts> AskToSaveOf(const nlohmann::json& members);
std::optional<int> AdapterPointedOf(const nlohmann::json& members);
struct AdapterAnswer {
    int index = -1;
    bool cancelled = true;
};
std::optional<AdapterAnswer> AdapterAnswerOf(const nlohmann::json& members);

}  // namespace zel::bridge
