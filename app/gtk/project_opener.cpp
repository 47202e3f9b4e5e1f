/*
 * Reads a project file asynchronously and delivers its text, or GLib's failure message, to the
 * page once the page listens. PendingOpen holds references to the web view and the file for the
 * whole read, and drops both when OnFileRead deletes it. The web view reference keeps only the
 * GObject alive, not the CZelSegViewView, so CallPage looks the view up again before using it.
 */
#include "app/gtk/project_opener.h"

#include <string>
#include <string_view>

#include "app/bridge/bridge_messages.h"
#include "app/gtk/zel_seg_view_view.h"
#include "app/project/project_text.h"

namespace zel {
namespace {

struct PendingOpen {
    WebKitWebView* view;
    GFile* file;

    // Releases the two references taken in OpenProjectWhenPageListens.
    ~PendingOpen() {
        g_object_unref(view);
        g_object_unref(file);
    }
};

// The name the user knows the file by (valid UTF-8 whatever the file system's encoding).
std::string DisplayName(GFile* file) {
    gchar* parseName = g_file_get_parse_name(file);
    // The parse name may be a URI for a non-local file; its basename is still the last component.
    gchar* base = g_path_get_basename(parseName);
    std::string name = base;
    g_free(base);
    g_free(parseName);
    return name;
}

void CallPage(PendingOpen* pending, std::string text, std::string failure) {
    // The view is gone when the window closed meanwhile: nobody to open the project for.
    CZelSegViewView* view = CZelSegViewView::Of(pending->view);
    if (view == nullptr) return;
    // Name, text and failure are captured by value, because the callback may run after this
    // PendingOpen is deleted.
    view->WhenPageListens([view, name = DisplayName(pending->file), text = std::move(text), failure = std::move(failure)] {
        // The host may be gone by the time the page listens.
        if (view->Host() != nullptr) view->Host()->Send(bridge::OpenProjectMessage(name, text, failure));
    });
}

void OnFileRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<PendingOpen*>(data);
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, &error)) {
        CallPage(pending, ProjectText(std::string_view(contents, length)), "");
        g_free(contents);
    } else {
        CallPage(pending, "", error->message);
        g_error_free(error);
    }
    // Freed after both success and failure.
    delete pending;
}

}  // namespace

void OpenProjectWhenPageListens(CZelSegViewView& view, GFile* file) {
    // The references keep the view and the file alive until OnFileRead; no cancellable is passed,
    // so the read always finishes.
    auto* pending = new PendingOpen{WEBKIT_WEB_VIEW(g_object_ref(view.WebView())), G_FILE(g_object_ref(file))};
    g_file_load_contents_async(pending->file, nullptr, &OnFileRead, pending);
}

}  // namespace zel
