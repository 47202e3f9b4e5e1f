#include "app/gtk/dialog_zel_link_select.h"

#include <memory>

#include "app/gtk/zel_link_select_window.h"
#include "ice/adapter_probe.h"
#include "lock/adapter_in_use.h"

namespace zel {
namespace {

// The window the probe may ask to close, while it is there. The probe calls from its own thread:
// the request travels to the GTK main loop, which finds out there whether the window is still up.
struct OpenWindow {
    GtkDialog* dialog;
};

gboolean CloseInMainLoop(gpointer data) {
    if (const std::shared_ptr<OpenWindow> window = static_cast<std::weak_ptr<OpenWindow>*>(data)->lock()) {
        gtk_dialog_response(window->dialog, CDialogZelLinkSelect::kProbeFailedResponse);
    }
    return G_SOURCE_REMOVE;
}

void AskMainLoopToClose(const std::weak_ptr<OpenWindow>& window) {
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &CloseInMainLoop, new std::weak_ptr<OpenWindow>(window),
                               [](gpointer data) { delete static_cast<std::weak_ptr<OpenWindow>*>(data); });
}

}  // namespace

AdapterSelectOutcome CDialogZelLinkSelect::Run(CICE& session, CICEGlobalMutex& lock,
                                               const std::vector<std::uint32_t>& adapterIds, int preferredIndex) {
    CZelLinkSelectWindow window(m_parent, adapterIds, &IsAdapterInUse, preferredIndex);
    AdapterSelectOutcome outcome;
    // The error layout's only way out counts as Cancel.
    outcome.cancelled = window.Problem() != ZelLinkListProblem::None;
    outcome.chosenIndex = window.InitialChoice();

    auto open = std::make_shared<OpenWindow>(OpenWindow{window.Dialog()});
    CAdapterProbe probe(session, lock, adapterIds, outcome.chosenIndex,
                        [closing = std::weak_ptr<OpenWindow>(open)] { AskMainLoopToClose(closing); });
    window.SetOnPointed([&probe](int index) { probe.SetCurrentIndex(index); });

    const int response = gtk_dialog_run(window.Dialog());
    window.SetOnPointed({});
    open.reset();  // a close request still on its way finds no window
    switch (response) {
    case GTK_RESPONSE_OK:
        outcome.chosenIndex = window.CheckedButton();
        break;
    case GTK_RESPONSE_CANCEL:
    case GTK_RESPONSE_DELETE_EVENT:
        outcome.cancelled = true;
        outcome.chosenIndex = window.CheckedButton();
        break;
    case kProbeFailedResponse:
        break;
    default:  // the window was destroyed under the modal loop: its buttons are gone
        outcome.cancelled = true;
        break;
    }
    probe.Stop();
    outcome.probeFailed = probe.ProbeFailed();
    return outcome;
}

}  // namespace zel
