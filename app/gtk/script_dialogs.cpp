/*
 * Handles WebKit's script-dialog signal by showing a modal GTK message dialog and returning TRUE,
 * so WebKit shows none of its own. The request is referenced in a PendingDialog on the heap that
 * travels to the response handler. That handler writes the answer, closes the request and frees
 * both the record and the dialog.
 */
#include "app/gtk/script_dialogs.h"

#include <gtk/gtk.h>

#include "app/dialogs/string_table.h"

namespace zel {
namespace {

struct PendingDialog {
    WebKitScriptDialog* request;  // referenced until answered
    GtkWidget* entry;             // the prompt's text field, else null
};

// Null when the view is not yet inside a window, which gives a dialog without a parent.
GtkWindow* TopLevelOf(WebKitWebView* view) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void OnResponse(GtkDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingDialog*>(data);
    // Any response other than OK, including GTK_RESPONSE_CANCEL and GTK_RESPONSE_DELETE_EVENT,
    // counts as a refusal.
    const bool accepted = response == GTK_RESPONSE_OK;
    switch (webkit_script_dialog_get_dialog_type(pending->request)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT: break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(pending->request, accepted ? TRUE : FALSE);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // Without a text the prompt gives null, as Cancel does in a browser.
            if (accepted) webkit_script_dialog_prompt_set_text(pending->request, gtk_entry_get_text(GTK_ENTRY(pending->entry)));
            break;
    }
    // Closing the request lets the page's waiting script go on; the unref balances the ref taken
    // when the dialog was shown.
    webkit_script_dialog_close(pending->request);
    webkit_script_dialog_unref(pending->request);
    delete pending;
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* request, gpointer /*data*/) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(request);
    // Only an alert gets a warning icon and a single OK button; confirm, leave-page and prompt get
    // OK and Cancel.
    const bool question = type != WEBKIT_SCRIPT_DIALOG_ALERT;
    GtkWidget* dialog = gtk_message_dialog_new(TopLevelOf(view), GTK_DIALOG_MODAL,
                                               question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_WARNING,
                                               question ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                               webkit_script_dialog_get_message(request));
    gtk_window_set_title(GTK_WINDOW(dialog), LoadStringText(AFX_IDS_APP_TITLE, "AFX_IDS_APP_TITLE").c_str());
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), TRUE);
    // Owned from here by the response handler, which deletes it; entry stays null except for a
    // prompt.
    auto* pending = new PendingDialog{webkit_script_dialog_ref(request), nullptr};
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        pending->entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(pending->entry), webkit_script_dialog_prompt_get_default_text(request));
        // Return in the field answers OK, as in a browser's prompt.
        gtk_entry_set_activates_default(GTK_ENTRY(pending->entry), TRUE);
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
        gtk_box_pack_end(GTK_BOX(area), pending->entry, FALSE, FALSE, 0);
        gtk_widget_show(pending->entry);
    }
    // With OK as the default, Return answers OK, including Return in a prompt's field through
    // activates-default.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), pending);
    gtk_widget_show(dialog);
    return TRUE;
}

}  // namespace

void InstallScriptDialogs(WebKitWebView* view) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
}

}  // namespace zel
