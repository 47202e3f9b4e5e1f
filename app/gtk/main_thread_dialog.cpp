/*
 * Hands an adapter question from a worker thread to the default GLib main context and blocks that
 * thread until the question is answered or abandoned. Run packs its arguments into a shared
 * Question, queues OnMainContext and waits on m_answered. OnMainContext runs the wrapped dialog
 * and marks the Question answered under m_mutex. Abandon clears m_dialog, so a question not yet
 * shown ends with its default outcome.
 */
#include "app/gtk/main_thread_dialog.h"

#include <glib.h>

namespace zel {

// The owner field keeps the CMainThreadDialog alive until the callback has run, even if Run has
// already returned.
struct CMainThreadDialog::Question {
    std::shared_ptr<CMainThreadDialog> owner;
    CICE& session;
    CICEGlobalMutex& lock;
    const std::vector<std::uint32_t>& adapterIds;
    int preferredIndex;
    AdapterSelectOutcome outcome{false, true, -1};  // cancelled unless the dialog answers
    bool answered = false;
};

std::shared_ptr<CMainThreadDialog> CMainThreadDialog::Create(IAdapterSelectDialog& dialog) {
    return std::shared_ptr<CMainThreadDialog>(new CMainThreadDialog(dialog));
}

AdapterSelectOutcome CMainThreadDialog::Run(CICE& session, CICEGlobalMutex& lock,
                                            const std::vector<std::uint32_t>& adapterIds, int preferredIndex) {
    // shared_from_this needs the object to be owned by a shared_ptr, which Create ensures.
    auto question = std::make_shared<Question>(Question{shared_from_this(), session, lock, adapterIds, preferredIndex});
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Already abandoned: nothing is queued.
        if (m_dialog == nullptr) return question->outcome;
    }
    // The heap copy of the shared_ptr is freed by the destroy notify after the callback, so the
    // Question outlives an early return from Run.
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &CMainThreadDialog::OnMainContext,
                               new std::shared_ptr<Question>(question),
                               [](gpointer data) { delete static_cast<std::shared_ptr<Question>*>(data); });
    std::unique_lock<std::mutex> guard(m_mutex);
    // Abandoned before it was shown: the answer is "cancelled"; once shown, the dialog answers.
    m_answered.wait(guard, [&] { return question->answered || (m_dialog == nullptr && !m_bShowing); });
    return question->outcome;
}

gboolean CMainThreadDialog::OnMainContext(void* data) {
    Question& question = **static_cast<std::shared_ptr<Question>*>(data);
    CMainThreadDialog& self = *question.owner;
    IAdapterSelectDialog* dialog = nullptr;
    {
        std::lock_guard<std::mutex> guard(self.m_mutex);
        dialog = self.m_dialog;
        // This is set under the same lock that reads m_dialog, so a later Abandon cannot release
        // Run early.
        self.m_bShowing = dialog != nullptr;
    }
    AdapterSelectOutcome outcome = question.outcome;
    // The dialog runs without m_mutex held, so Abandon is not blocked while the modal dialog is
    // up.
    if (dialog != nullptr) outcome = dialog->Run(question.session, question.lock, question.adapterIds,
                                                 question.preferredIndex);
    {
        std::lock_guard<std::mutex> guard(self.m_mutex);
        self.m_bShowing = false;
        question.outcome = outcome;
        question.answered = true;
    }
    self.m_answered.notify_all();
    // Runs once.
    return G_SOURCE_REMOVE;
}

void CMainThreadDialog::Abandon() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_dialog = nullptr;
    }
    m_answered.notify_all();
}

}  // namespace zel
