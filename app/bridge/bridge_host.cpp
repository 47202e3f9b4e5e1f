/*
 * Builds the host side of the bridge and routes each message the page sends. The constructor makes
 * one outbox over the carrier and shares it with the frame publisher. When the window brings no
 * adapter dialog of its own, the outbox also goes to a page-side adapter dialog, and the mirror
 * thread gets that dialog. Each page message is parsed, its members are read strictly, and it is
 * handed to a window hook, the mirror or the page dialog. Stop releases a waiting question, stops
 * the mirror and then detaches the outbox.
 */
#include "app/bridge/bridge_host.h"

#include <cstdio>
#include <utility>

#include "app/bridge/bridge_messages.h"
#include "app/bridge/bridge_protocol.h"
#include "lock/adapter_in_use.h"

namespace zel::bridge {
namespace {

// The page's window, and the dialog the mirror thread asks over it.
struct PageChoice {
    // dialog is built from *window, so window must stay declared first: members are initialised in
    // declaration order, and window already holds the page's pointer when dialog takes it.
    explicit PageChoice(std::shared_ptr<CPageAdapterDialog> page) : window(std::move(page)), dialog(*window) {}
    std::shared_ptr<CPageAdapterDialog> window;
    CProbingSelectDialog dialog;
};

// Returns void so that OnPageMessage can write `return Ignored(...)` and drop the message in one
// line.
void Ignored(std::string_view what) {
    std::fprintf(stderr, "zel-segview: a page message was ignored: %.*s\n", static_cast<int>(what.size()), what.data());
}

}  // namespace

CBridgeHost::CBridgeHost(IBridgeCarrier& carrier, Window window, std::shared_ptr<IAdapterSelectDialog> nativeDialog,
                         CMirrorThread::SessionFactory makeSession)
    : m_carrier(carrier), m_window(std::move(window)), m_outbox(CBridgeOutbox::Create(carrier)) {
    std::shared_ptr<IAdapterSelectDialog> dialog = std::move(nativeDialog);
    if (!dialog) {
        m_pageDialog = std::make_shared<CPageAdapterDialog>(m_outbox, &IsAdapterInUse);
        // The probe runs on the mirror thread, which asks; the page only shows and answers.
        auto probing = std::make_shared<PageChoice>(m_pageDialog);
        // Aliasing constructor: the pointer points at probing->dialog but owns the whole
        // PageChoice, so the probing dialog and the page window it refers to stay alive as long as
        // the mirror holds it.
        dialog = std::shared_ptr<IAdapterSelectDialog>(probing, &probing->dialog);
    }
    m_mirror = std::make_unique<CMirrorThread>(CFramePublisher::Create(m_outbox), std::move(dialog),
                                               std::move(makeSession));
}

CBridgeHost::~CBridgeHost() { Stop(); }

void CBridgeHost::Start() { m_mirror->Start(); }

void CBridgeHost::OnPageMessage(std::string_view text) {
    const std::optional<PageMessage> message = ParsePageMessage(text);
    if (!message) return Ignored("not a message the page sends");
    const nlohmann::json& members = message->members;
    // pageListening asks nothing of the bridge: the view runs what waited for the page on any message.
    if (message->type == kModeSwitch) {
        const auto told = ModeSwitchOf(members);
        if (!told) return Ignored(kModeSwitch);
        m_mirror->OnPageTold(told->emulatorMode, told->pidValueEmpty);
    } else if (message->type == kProjectState) {
        const auto state = ProjectStateOf(members);
        if (!state) return Ignored(kProjectState);
        // A well-formed message with an empty hook is dropped silently; only a malformed one is
        // reported on standard error.
        if (m_window.projectState) m_window.projectState(*state);
    } else if (message->type == kSaveAnswer) {
        const auto offered = SaveAnswerOf(members);
        if (!offered) return Ignored(kSaveAnswer);
        if (m_window.saveAnswer) m_window.saveAnswer(*offered);
    } else if (message->type == kSaveFile) {
        const auto request = SaveFileOf(members);
        if (!request) return Ignored(kSaveFile);
        if (m_window.saveFile) m_window.saveFile(*request);
    } else if (message->type == kOpenFile) {
        const auto recent = OpenFileOf(members);
        if (!recent) return Ignored(kOpenFile);
        if (m_window.openFile) m_window.openFile(*recent);
    } else if (message->type == kProjectOpened) {
        const auto loaded = ProjectOpenedOf(members);
        if (!loaded) return Ignored(kProjectOpened);
        if (m_window.projectOpened) m_window.projectOpened(*loaded);
    } else if (message->type == kAskToSave) {
        const auto question = AskToSaveOf(members);
        if (!question) return Ignored(kAskToSave);
        if (m_window.askToSave) m_window.askToSave(*question);
    } else if (message->type == kAdapterPointed) {
        const auto index = AdapterPointedOf(members);
        if (!index) return Ignored(kAdapterPointed);
        // The index is not range-checked here; the page dialog screens it against its own button
        // count.
        if (m_pageDialog) m_pageDialog->OnPointed(*index);
    } else if (message->type == kAdapterAnswer) {
        const auto answer = AdapterAnswerOf(members);
        if (!answer) return Ignored(kAdapterAnswer);
        if (m_pageDialog) m_pageDialog->OnAnswer(*answer);
    }
}

void CBridgeHost::OnPageGone() {
    if (m_pageDialog) m_pageDialog->OnPageGone();
}

void CBridgeHost::Send(const std::string& message) {
    // m_bStopped is a plain bool, set by Stop and read here. Both run on the carrier's thread.
    if (!m_bStopped) m_carrier.SendToPage(message);
}

void CBridgeHost::RequestSave() { Send(SaveMessage()); }

bool CBridgeHost::Stop(std::chrono::milliseconds limit) {
    // A second Stop, such as the destructor's after an explicit one, returns true at once without
    // waiting again.
    if (m_bStopped) return true;
    m_bStopped = true;
    // A question not yet answered is answered "cancelled", so the thread is not kept waiting.
    if (m_pageDialog) m_pageDialog->Abandon();
    // The outbox is detached only after the mirror was stopped. Frames from its last tick are
    // already queued, and they are dropped when they run, because Stop holds the carrier's thread
    // until Detach.
    const bool ended = m_mirror->Stop(limit);
    m_outbox->Detach();
    return ended;
}

}  // namespace zel::bridge
