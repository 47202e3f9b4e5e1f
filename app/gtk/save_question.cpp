/*
 * Shows the save question as a modal GTK message dialog that does not block, and turns its
 * response into a SaveAnswer passed once to the caller's callback. The dialog pointer doubles as
 * the shown flag. The response handler clears it before the callback runs, so the callback may ask
 * again.
 */
#include "app/gtk/save_question.h"

#include <utility>

#include "app/dialogs/string_table.h"

namespace zel {
namespace {

enum Response { kSave = GTK_RESPONSE_YES, kDiscard = GTK_RESPONSE_NO };

}  // namespace

CSaveQuestion::~CSaveQuestion() {
    if (m_dialog != nullptr) {
        // Disconnected first, so no response handler can reach this object while the dialog is
        // destroyed or afterwards.
        g_signal_handlers_disconnect_by_data(m_dialog, this);
        gtk_widget_destroy(m_dialog);
    }
}

void CSaveQuestion::Ask(const Texts& texts, std::function<void(SaveAnswer)> answered) {
    if (m_dialog != nullptr) {
        gtk_window_present(GTK_WINDOW(m_dialog));
        // The second caller is answered Cancel at once, while the first caller's callback stays
        // pending for the shown dialog.
        answered(SaveAnswer::Cancel);
        return;
    }
    m_answered = std::move(answered);
    m_dialog = gtk_message_dialog_new(m_parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
                                      texts.question.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(m_dialog), "%s", texts.detail.c_str());
    gtk_window_set_title(GTK_WINDOW(m_dialog), LoadStringText(AFX_IDS_APP_TITLE, "AFX_IDS_APP_TITLE").c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(m_dialog), texts.discard.c_str(), kDiscard, texts.cancel.c_str(),
                           GTK_RESPONSE_CANCEL, texts.save.c_str(), kSave, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(m_dialog), kSave);
    g_signal_connect(m_dialog, "response", G_CALLBACK(&CSaveQuestion::OnResponse), this);
    gtk_widget_show(m_dialog);
}

void CSaveQuestion::OnResponse(GtkDialog* dialog, gint response, gpointer self) {
    auto* question = static_cast<CSaveQuestion*>(self);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    question->m_dialog = nullptr;
    // Moved out and cleared before the call, so a callback that calls Ask again installs its own
    // callback rather than having it wiped afterwards.
    auto answered = std::move(question->m_answered);
    question->m_answered = nullptr;
    // Cancel, or the question's own window closed.
    const SaveAnswer answer = response == kSave ? SaveAnswer::Save : response == kDiscard ? SaveAnswer::Discard
                                                                                          : SaveAnswer::Cancel;
    if (answered) answered(answer);
}

}  // namespace zel
