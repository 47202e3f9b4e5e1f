#pragma once
// The program's question before unsaved changes would be lost: a modal box over the main window,
// titled with the program's title, with three buttons (discard, cancel, save; Save the default).
// Closing the box by its own window answers Cancel.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "app/bridge/bridge_messages.h"

namespace zel {

enum class SaveAnswer { Save, Discard, Cancel };

class CSaveQuestion {
public:
    // The question, its detail, and the buttons' labels ("_" before the key's letter).
    using Texts = bridge::SaveQuestionTexts;

    explicit CSaveQuestion(GtkWindow* parent) : m_parent(parent) {}
    ~CSaveQuestion();
    CSaveQuestion(const CSaveQuestion&) = delete;
    CSaveQuestion& operator=(const CSaveQuestion&) = delete;

    // Shows the question; `answered` hears the answer once. A question asked while one is shown
    // brings that one to the front and is answered Cancel at once.
    void Ask(const Texts& texts, std::function<void(SaveAnswer)> answered);
    bool Shown() const { return m_dialog != nullptr; }

private:
    static void OnResponse(GtkDialog* dialog, gint response, gpointer self);

    GtkWindow* m_parent;
    GtkWidget* m_dialog = nullptr;
    std::function<void(SaveAnswer)> m_answered;
};

}  // namespace zel
