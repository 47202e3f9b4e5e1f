#include "app/gtk/dialog_zel_link_select.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "app/dialogs/zel_link_select_rules.h"
#include "app/gtk/main_context_post.h"
#include "app/gtk/zel_link_select_window.h"
#include "lock/adapter_in_use.h"

namespace zel {

struct CDialogZelLinkSelect::State : std::enable_shared_from_this<CDialogZelLinkSelect::State> {
    GtkWindow* parent = nullptr;
    // Under mutex, for the asking thread too: the window is going; the question asked last, until
    // its window is up or it was answered (so Abandon answers it even before the GTK thread
    // has shown it).
    std::mutex mutex;
    bool abandoned = false;
    std::shared_ptr<CAdapterChoiceInbox> asked;

    // The GTK thread's own: the window that is up, and where its answer goes.
    std::unique_ptr<CZelLinkSelectWindow> window;
    std::shared_ptr<CAdapterChoiceInbox> inbox;

    // GTK thread: the window goes; `answer` (if any) to its inbox.
    void EndWindow(const AdapterChoiceAnswer* answer) {
        if (!window) return;
        if (answer != nullptr) inbox->Answer(*answer);
        window->SetOnPointed({});
        g_signal_handlers_disconnect_by_data(window->Dialog(), this);
        window.reset();
        inbox.reset();
    }

    static void OnResponse(GtkDialog* /*dialog*/, gint response, gpointer data) {
        auto* state = static_cast<State*>(data);
        CZelLinkSelectWindow& window = *state->window;
        AdapterChoiceAnswer answer{window.Problem() != ZelLinkListProblem::None, window.CheckedButton()};
        switch (response) {
        case GTK_RESPONSE_OK:
            break;
        case GTK_RESPONSE_CANCEL:
        case GTK_RESPONSE_DELETE_EVENT:
            answer.cancelled = true;
            break;
        case kProbeFailedResponse:
            state->EndWindow(nullptr);  // the probe has stopped reading
            return;
        default:
            answer = {true, -1};
            break;
        }
        state->EndWindow(&answer);
    }

    // The window destroyed from outside (its buttons are gone): cancelled; the window object goes
    // once the destruction is over.
    static void OnDestroyed(GtkWidget* dialog, gpointer data);
};

namespace {

// Runs `run` on the GTK thread, keeping the dialog's state alive on its way.
void PostToGtk(std::shared_ptr<CDialogZelLinkSelect::State> state,
               std::function<void(CDialogZelLinkSelect::State&)> run) {
    PostToMainContext([state = std::move(state), run = std::move(run)] { run(*state); });
}

}  // namespace

void CDialogZelLinkSelect::State::OnDestroyed(GtkWidget* dialog, gpointer data) {
    auto* state = static_cast<State*>(data);
    g_signal_handlers_disconnect_by_data(dialog, state);
    const AdapterChoiceAnswer cancelled{true, -1};
    if (state->inbox) state->inbox->Answer(cancelled);
    PostToGtk(state->shared_from_this(), [](State& later) { later.EndWindow(nullptr); });
}

CDialogZelLinkSelect::CDialogZelLinkSelect(GtkWindow* parent) : m_state(std::make_shared<State>()) {
    m_state->parent = parent;
}

CDialogZelLinkSelect::~CDialogZelLinkSelect() { Abandon(); }

IAdapterChoiceWindow::Shown CDialogZelLinkSelect::Show(const std::vector<std::uint32_t>& adapterIds,
                                                       int preferredIndex, std::shared_ptr<CAdapterChoiceInbox> inbox) {
    // Which adapters other programs hold, asked once, before the probe starts: the probe takes the
    // pointed adapter's lock while it blinks, and the window must not show that as another's.
    auto held = std::make_shared<std::vector<std::uint32_t>>();
    for (const std::uint32_t id : adapterIds) {
        if (IsAdapterInUse(id)) held->push_back(id);
    }
    const auto isInUse = [held](std::uint32_t id) {
        return std::find(held->begin(), held->end(), id) != held->end();
    };
    const ZelLinkSelectContent content = ZelLinkSelectContentOf(adapterIds, isInUse, preferredIndex);
    const Shown shown{content.checked, content.problem != ZelLinkListProblem::None};
    {
        std::lock_guard<std::mutex> guard(m_state->mutex);
        if (m_state->abandoned) {
            inbox->Answer({true, -1});
            return shown;
        }
        m_state->asked = inbox;
    }
    PostToGtk(m_state, [adapterIds, preferredIndex, isInUse, inbox = std::move(inbox)](State& state) {
        {
            std::lock_guard<std::mutex> guard(state.mutex);
            if (state.asked != inbox) return;  // answered meanwhile: the window is going
            state.asked.reset();
        }
        if (state.window) {
            inbox->Answer({true, -1});  // one window at a time
            return;
        }
        state.window = std::make_unique<CZelLinkSelectWindow>(state.parent, adapterIds, isInUse, preferredIndex);
        state.inbox = inbox;
        state.window->SetOnPointed([inbox](int index) { inbox->Point(index); });
        g_signal_connect(state.window->Dialog(), "response", G_CALLBACK(&State::OnResponse), &state);
        g_signal_connect(state.window->Dialog(), "destroy", G_CALLBACK(&State::OnDestroyed), &state);
        gtk_widget_show(GTK_WIDGET(state.window->Dialog()));
    });
    return shown;
}

void CDialogZelLinkSelect::CloseAfterProbeFailure() {
    PostToGtk(m_state, [](State& state) {
        if (state.window) gtk_dialog_response(state.window->Dialog(), kProbeFailedResponse);
    });
}

void CDialogZelLinkSelect::Abandon() {
    const AdapterChoiceAnswer cancelled{true, -1};
    {
        std::lock_guard<std::mutex> guard(m_state->mutex);
        m_state->abandoned = true;
        if (m_state->asked) m_state->asked->Answer(cancelled);
        m_state->asked.reset();
    }
    m_state->EndWindow(&cancelled);
}

}  // namespace zel
