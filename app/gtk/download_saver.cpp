/*
 * Lets the user pick where each WebKit download is saved, and tells the page how each save ended.
 * InstallDownloadSaver hooks download-started, and each download then gets a decide-destination, a
 * failed and a finished handler. The destination handler stores the offered name on the download
 * and opens a native save dialog, whose response sets the destination or cancels. The failed
 * handler marks the download and reports any error except a user cancel. The finished handler
 * reads both marks and sends the page a save-ended message, so it depends on failed having run
 * before it.
 */
#include "app/gtk/download_saver.h"

#include <gtk/gtk.h>

#include "app/bridge/bridge_messages.h"
#include "app/gtk/zel_seg_view_view.h"

namespace zel {
namespace {

constexpr const char* kSaveDialogTitle = "Save File";
// Where a download keeps the name the page offered, and whether it failed.
constexpr const char* kOfferedNameKey = "zel-offered-name";
constexpr const char* kFailedKey = "zel-failed";

// The window holding the download's web view, or null when there is no view or the view is not
// inside a window; the dialogs then open without a parent.
GtkWindow* TopLevelOf(WebKitDownload* download) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    if (view == nullptr) return nullptr;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void OnSaveResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* download = static_cast<WebKitDownload*>(data);
    gchar* path = nullptr;
    // Any response but accept, or an accept that yields no file name, leaves path null and so
    // cancels the download.
    if (response == GTK_RESPONSE_ACCEPT) path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (path != nullptr) {
        // The user already agreed to replace an existing file in the dialog.
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, path);
        g_free(path);
    } else {
        // Cancelling ends in OnFailed with the cancelled-by-user error, which is not shown, and
        // then in OnFinished with written false.
        webkit_download_cancel(download);
    }
    // Drops the dialog made in OnDecideDestination and the download reference taken when this
    // handler was connected.
    g_object_unref(dialog);
    g_object_unref(download);
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer /*data*/) {
    // Stored even when empty, so OnFinished reports only on downloads that reached this point.
    g_object_set_data_full(G_OBJECT(download), kOfferedNameKey, g_strdup(suggestedName != nullptr ? suggestedName : ""),
                           g_free);
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(kSaveDialogTitle, TopLevelOf(download),
                                                               GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (suggestedName != nullptr && suggestedName[0] != '\0') gtk_file_chooser_set_current_name(chooser, suggestedName);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The extra reference keeps the download alive until the response arrives; OnSaveResponse
    // releases it.
    g_signal_connect(dialog, "response", G_CALLBACK(OnSaveResponse), g_object_ref(download));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    // The download waits until the dialog sets its destination or cancels it.
    return TRUE;
}

void OnFailed(WebKitDownload* download, GError* error, gpointer /*data*/) {
    // Marked before the cancel check, so a cancelled download is also reported to the page as not
    // written.
    g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
    // Cancelling the save dialog ends the download this way too: nothing to report then.
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
    const gchar* destination = webkit_download_get_destination(download);
    GtkWidget* message = gtk_message_dialog_new(TopLevelOf(download), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                GTK_BUTTONS_OK, "The file could not be saved.");
    // With no destination the text is only the error message; otherwise it reads "path: message".
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s%s%s",
                                             destination != nullptr ? destination : "",
                                             destination != nullptr ? ": " : "", error->message);
    // Not run as a loop: the message destroys itself on any response.
    g_signal_connect(message, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(message);
}

// Emitted after "failed" too.
void OnFinished(WebKitDownload* download, gpointer /*data*/) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    const auto* name = static_cast<const gchar*>(g_object_get_data(G_OBJECT(download), kOfferedNameKey));
    if (view == nullptr || name == nullptr) return;
    // A failure is known only from the mark OnFailed left, because finished is emitted after
    // failed as well.
    const bool written = g_object_get_data(G_OBJECT(download), kFailedKey) == nullptr;
    // The page counts a project as saved only once it is written.
    CZelSegViewView* owner = CZelSegViewView::Of(view);
    if (owner != nullptr && owner->Host() != nullptr) owner->Host()->Send(bridge::SaveEndedMessage(name, written));
}

void OnDownloadStarted(WebKitWebContext* /*context*/, WebKitDownload* download, gpointer /*data*/) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(OnFailed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(OnFinished), nullptr);
}

}  // namespace

void InstallDownloadSaver(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

}  // namespace zel
