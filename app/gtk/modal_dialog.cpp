/*
 * Builds a dialog window that is modal over its parent, is not resizable and is kept off the task
 * bar.
 */
#include "app/gtk/modal_dialog.h"

namespace zel {

GtkWidget* NewModalDialog(GtkWindow* parent, const char* caption) {
    GtkWidget* dialog = gtk_dialog_new();
    // Adds the reference that the caller owns.
    g_object_ref_sink(dialog);
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_title(window, caption);
    gtk_window_set_transient_for(window, parent);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    return dialog;
}

}  // namespace zel
