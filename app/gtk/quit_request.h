#pragma once
// Ending the program when it is asked to (SIGTERM, SIGINT, SIGHUP), whatever is open.
//
// A close request alone is not enough: while a menu is open or a modal dialog is shown, GTK
// ignores a close request for the main window, and a dialog run modally (gtk_dialog_run) runs a
// main loop of its own that must end before the main window may go. So the request
//   1. pops every open menu down,
//   2. answers every shown dialog with GTK_RESPONSE_DELETE_EVENT (as if its window's close
//      button had been pressed), which ends its modal loop,
//   3. looks again every few milliseconds: once no modal loop runs any more, it destroys the main
//      window, so the view's destroy handling runs and the application ends with its last
//      window; a dialog still shown by then (it ignored the answer, or appeared meanwhile) is
//      answered again and, the next time, destroyed.
//
// A new dialog takes part without code of its own as long as it is a GtkDialog (a file chooser,
// native or not, shows one) and it treats GTK_RESPONSE_DELETE_EVENT as "cancel": run with
// gtk_dialog_run, or shown with a "response" handler. Code after gtk_dialog_run may rely on the
// main window and the view still being there.

#include <gtk/gtk.h>

namespace zel {

class CQuitRequest {
public:
    CQuitRequest() = default;
    ~CQuitRequest();
    CQuitRequest(const CQuitRequest&) = delete;
    CQuitRequest& operator=(const CQuitRequest&) = delete;

    // Starts ending the program with `mainWindow`; a second request while one runs does nothing.
    void Start(GtkWindow* mainWindow);

private:
    static constexpr guint kLookAgainMs = 10;
    static gboolean OnLookAgain(gpointer self);

    GtkWindow* m_mainWindow = nullptr;  // referenced while the request runs
    guint m_source = 0;
    unsigned m_looks = 0;
};

}  // namespace zel
