/*
 * Replaces WebKit's file chooser with a native one, filtered by the accept text of the file input
 * that was clicked. InstallFileChooser adds a click listener in a script world of its own, which
 * records that text, and hooks run-file-chooser. On a request, OnRunFileChooser reads the text
 * back from the same world asynchronously. OnAcceptRead turns it into a string and calls
 * ShowChooser, which builds the filter and shows the dialog. OnChooserResponse then selects the
 * chosen files or cancels. The view and the request are held by references across these steps and
 * released at each hand-off.
 */
#include "app/gtk/file_chooser.h"

#include <gtk/gtk.h>

#include <string>

#include "app/dialogs/chooser_accept.h"

namespace zel {
namespace {

// The page's own scripts cannot see or change what this world notes.
constexpr const char* kWorld = "zel-file-chooser";
// Registered for the capture phase, so a page handler that stops the click from bubbling does not
// keep it from being noted; only the latest clicked file input is remembered.
constexpr const char* kNoteScript =
    "document.addEventListener('click', function (event) {"
    "  var input = event.target;"
    "  if (input instanceof HTMLInputElement && input.type === 'file') window.zelChooserAccept = input.accept;"
    "}, true);";
// Yields an empty string when nothing was noted, which makes ShowChooser fall back to WebKit's
// media-type filter.
constexpr const char* kReadScript = "typeof window.zelChooserAccept === 'string' ? window.zelChooserAccept : '';";
constexpr const char* kOpenDialogTitle = "Open File";

// Carries one reference each to the view and the request from OnRunFileChooser to OnAcceptRead.
struct PendingChoice {
    WebKitWebView* view;
    WebKitFileChooserRequest* request;
};

void OnChooserResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* request = static_cast<WebKitFileChooserRequest*>(data);
    // Only an accepted dialog with at least one file selects files; every other outcome cancels
    // the request.
    GSList* files = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog)) : nullptr;
    if (files != nullptr) {
        GPtrArray* paths = g_ptr_array_new();
        // The paths are borrowed from the list, not copied, and a null ends the array because
        // select_files takes a null-terminated vector.
        for (GSList* item = files; item != nullptr; item = item->next) g_ptr_array_add(paths, item->data);
        g_ptr_array_add(paths, nullptr);
        webkit_file_chooser_request_select_files(request, reinterpret_cast<const gchar* const*>(paths->pdata));
        // Frees the array only; the strings are freed with the list on the next line.
        g_ptr_array_free(paths, TRUE);
        g_slist_free_full(files, g_free);
    } else {
        webkit_file_chooser_request_cancel(request);
    }
    g_object_unref(dialog);
    // Releases the request reference taken in OnRunFileChooser, which reached here through
    // OnAcceptRead and ShowChooser.
    g_object_unref(request);
}

GtkFileFilter* FilterFor(const ChooserAccept& accept) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, accept.label.c_str());
    for (const std::string& pattern : accept.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    for (const std::string& type : accept.mimeTypes) gtk_file_filter_add_mime_type(filter, type.c_str());
    return filter;
}

void ShowChooser(WebKitWebView* view, WebKitFileChooserRequest* request, const std::string& acceptText) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        kOpenDialogTitle, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, webkit_file_chooser_request_get_select_multiple(request));
    const ChooserAccept accept = ParseChooserAccept(acceptText);
    // A parsed accept attribute wins; WebKit's filter applies only when it yields nothing, and
    // with neither the dialog has no filter.
    if (!accept.Empty()) {
        gtk_file_chooser_add_filter(chooser, FilterFor(accept));
    } else if (GtkFileFilter* byType = webkit_file_chooser_request_get_mime_types_filter(request)) {
        gtk_file_chooser_add_filter(chooser, byType);
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // No new reference is taken: the one from OnRunFileChooser is handed to the response handler.
    g_signal_connect(dialog, "response", G_CALLBACK(OnChooserResponse), request);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void OnAcceptRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<PendingChoice*>(data);
    // Errors are ignored: a failed read gives null, the accept text stays empty, and the chooser
    // still opens.
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    std::string accept;
    if (value != nullptr && jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        accept = text != nullptr ? text : "";
        g_free(text);
    }
    if (value != nullptr) g_object_unref(value);
    // The request's reference moves on to the dialog.
    ShowChooser(pending->view, pending->request, accept);
    // The view reference is dropped here, since the dialog needs only the request.
    g_object_unref(pending->view);
    delete pending;
}

gboolean OnRunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer /*data*/) {
    auto* pending = new PendingChoice{WEBKIT_WEB_VIEW(g_object_ref(view)), WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))};
    // Length -1 marks the script as null-terminated; running it in kWorld reads the variable that
    // the note script set in that world.
    webkit_web_view_evaluate_javascript(view, kReadScript, -1, kWorld, nullptr, nullptr, &OnAcceptRead, pending);
    // TRUE tells WebKit the request is handled here, so its own chooser does not open.
    return TRUE;
}

}  // namespace

void InstallFileChooser(WebKitWebView* view) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    // Injected at document start into the top frame only, so clicks on file inputs inside
    // subframes are not noted.
    WebKitUserScript* script = webkit_user_script_new_for_world(
        kNoteScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(OnRunFileChooser), nullptr);
}

}  // namespace zel
