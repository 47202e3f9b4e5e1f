/*
 * Constant data only: one name constant per message, and one MessageRow per message in kMessages,
 * with its sender, its members in words and when it is sent. kMessages has twenty-one rows, ten
 * from the page and eleven from the host. Nothing here parses or checks. ParsePageMessage scans
 * the table only to tell page types from host types. The members and when texts are descriptions
 * that no code shown here enforces.
 */
#pragma once
// The bridge between the page and the host: every message either side sends, named and described
// once. Each message is one JSON object, {"type": NAME, ...its members}, carried as text by
// whichever carrier joins the two: WebKit's script messages in the GTK window
// (window.webkit.messageHandlers.zelBridge one way, window.zelBridgeReceive(text) the other), a
// WebSocket in the browser window. The page keeps the same list (page/src/bridge/protocol.js); a
// test keeps the two equal.

#include <string_view>

namespace zel::bridge {

// Sender decides who may send a type: ParsePageMessage accepts only types with a Page row.
enum class Sender { Page, Host };

// Every field is a string_view of a literal, so the table is constexpr and valid for the whole
// program.
struct MessageRow {
    std::string_view type;
    Sender sender;
    std::string_view members;  // the JSON members besides "type"
    // Text for people; nothing here acts on it.
    std::string_view when;
};

// The page's messages.
inline constexpr std::string_view kPageListening = "pageListening";
// A page message needs both this constant and a Page row. A type with a handler in CBridgeHost but
// no Page row is still rejected when parsed.
inline constexpr std::string_view kModeSwitch = "modeSwitch";
inline constexpr std::string_view kProjectState = "projectState";
// Read by SaveAnswerOf as one required boolean, offered.
inline constexpr std::string_view kSaveAnswer = "saveAnswer";
// Read by SaveFileOf, which requires all five members, png included when the kind has no picture.
inline constexpr std::string_view kSaveFile = "saveFile";
inline constexpr std::string_view kOpenFile = "openFile";
// Read by ProjectOpenedOf as one required boolean, loaded.
inline constexpr std::string_view kProjectOpened = "projectOpened";
inline constexpr std::string_view kAskToSave = "askToSave";
inline constexpr std::string_view kAdapterPointed = "adapterPointed";
// adapterPointed and adapterAnswer reach a dialog only when the choice is the page's; otherwise
// the host parses them and drops them.
inline constexpr std::string_view kAdapterAnswer = "adapterAnswer";
// The host's messages.
inline constexpr std::string_view kMirrorFrame = "mirrorFrame";
// The host's names are used only by the message builders. Because their rows say Host, a page that
// sends one is ignored.
inline constexpr std::string_view kOpenProject = "openProject";
inline constexpr std::string_view kSave = "save";
inline constexpr std::string_view kFileSaved = "fileSaved";
// The answer text is one of save, discard or cancel.
inline constexpr std::string_view kSaveQuestionAnswer = "saveQuestionAnswer";
inline constexpr std::string_view kMenuCommand = "menuCommand";
// Built from ZelLinkSelectContent, with checked as an index into buttons.
inline constexpr std::string_view kAdapterChoice = "adapterChoice";
// Carries no members; the message is only {"type": ...}.
inline constexpr std::string_view kAdapterChoiceClosed = "adapterChoiceClosed";
inline constexpr std::string_view kWindowTitle = "windowTitle";
inline constexpr std::string_view kProgramInfo = "programInfo";
// Carries no members either.
inline constexpr std::string_view kElsewhere = "elsewhere";

// Lookups scan the whole array by type, so row order carries no meaning. A new message needs its
// constant, its row here, and the same entry in the page's list.
inline constexpr MessageRow kMessages[] = {
    {kPageListening, Sender::Page, "",
     "as soon as the page's script runs in the GTK window, before the page has started: what the host holds "
     "for the page (a project to open) may be sent now, and the page takes it once it has started"},
    {kModeSwitch, Sender::Page, "emulatorMode: bool, pidValueEmpty: bool",
     "when the page has started, and whenever its mode switch changes or PIDValue turns empty or not"},
    {kProjectState, Sender::Page, "name: text, unsaved: bool, saving: bool",
     "when the page has started, and whenever one of them changes"},
    {kSaveAnswer, Sender::Page, "offered: bool",
     "after save: whether the page offered the project's file (false: it refused the project and said why)"},
    {kSaveFile, Sender::Page, "kind: text, name: text, text: text, png: text, saveAs: bool",
     "the user saves a file (GTK window): its kind (project, header or picture), the name to propose, its "
     "text (a picture: as SVG), a picture as PNG in base64 (else empty), and whether to ask where although the "
     "project has its file; answered by fileSaved"},
    {kOpenFile, Sender::Page, "recent: bool",
     "the user opens a project (GTK window), any unsaved changes dealt with: one from the chooser, or (recent) "
     "the one chosen in Open Recent; answered by openProject, or nothing when the user cancels"},
    {kProjectOpened, Sender::Page, "loaded: bool",
     "after each openProject: whether the page took the project (its file then is the project's file)"},
    {kAskToSave, Sender::Page, "question: text, detail: text, save: text, discard: text, cancel: text",
     "the user starts a new project or opens another while this one has unsaved changes (GTK window): the "
     "question and its three buttons; answered by saveQuestionAnswer"},
    {kAdapterPointed, Sender::Page, "index: number",
     "the user checked another adapter's button in the adapter choice (browser window)"},
    {kAdapterAnswer, Sender::Page, "index: number, cancelled: bool",
     "the adapter choice closed: OK (cancelled false) or Cancel, with the checked button (-1: none)"},
    {kMirrorFrame, Sender::Host, "connLost: text, PIDValue: text, registerValue: text",
     "whenever the mirror's frame changed, and whole after every modeSwitch; the texts of the bridge "
     "elements (registerValue empty before the first reading)"},
    {kOpenProject, Sender::Host, "name: text, text: text, failure: text",
     "a project named on the command line, once the page has started: its file's name, its text, and why "
     "it could not be read (empty when it could)"},
    {kSave, Sender::Host, "", "the user chose Save when the window closes with unsaved changes (GTK window)"},
    {kFileSaved, Sender::Host, "kind: text, name: text, written: bool",
     "a file of saveFile was written under this name, or not (cancelled, or failed and said why) (GTK window)"},
    {kSaveQuestionAnswer, Sender::Host, "answer: text", "the answer to askToSave: save, discard or cancel (GTK window)"},
    {kMenuCommand, Sender::Host, "command: text",
     "the user chose an item of the File menu (GTK window): new, open, openRecent, save, saveAs, header or "
     "picture; the page runs its own route for it"},
    {kAdapterChoice, Sender::Host,
     "caption: text, group: text, message: text, buttons: [{text: text, enabled: bool}], checked: number, "
     "ok: text, cancel: text, cancelShown: bool",
     "the adapter choice is to be shown while the mirror waits for adapterAnswer (browser window)"},
    {kAdapterChoiceClosed, Sender::Host, "",
     "the pointed adapter stopped answering: the choice closes without an answer (browser window)"},
    {kWindowTitle, Sender::Host, "text: text", "after each projectState: the window's title (browser window)"},
    {kProgramInfo, Sender::Host,
     "caption: text, version: text, notice: text, link: text, licences: text, licencesLink: text, ok: text",
     "when the page has connected: what the About panel shows (browser window)"},
    {kElsewhere, Sender::Host, "",
     "to a second page while one is connected, before the host closes the second (browser window)"},
};

}  // namespace zel::bridge
