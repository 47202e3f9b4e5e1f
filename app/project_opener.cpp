/*
 * Opens a project file in the page once the page has loaded. OpenProjectWhenLoaded creates a
 * PendingOpen that holds references to the view and the file, and hooks load-changed. On the first
 * finished load the hook removes itself and starts an asynchronous read. OnFileRead turns the
 * bytes into page text, or the error into a failure message, and calls the page's opener with
 * these as arguments. It then deletes the PendingOpen, which drops both references. The page's
 * answer is only checked for an error, which goes to standard error.
 */
#include "app/project_opener.h"

#include <string>
#include <string_view>

#include "app/project_text.h"

namespace zel {
namespace {

// The page's entry point (page/src/hostProject.js).
constexpr const char* kOpenProjectCall = "return window.zelOpenProject(name, text, failure);";

// Owns one reference each to the view and the file, from OpenProjectWhenLoaded until the read has
// finished.
struct PendingOpen {
    WebKitWebView* view;
    GFile* file;
    gulong loadHandler = 0;

    ~PendingOpen() {
        g_object_unref(view);
        g_object_unref(file);
    }
};

// The name the user knows the file by (valid UTF-8 whatever the file system's encoding).
std::string DisplayName(GFile* file) {
    // The parse name is UTF-8 and its last component is what the user sees, so the name argument
    // stays valid text.
    gchar* parseName = g_file_get_parse_name(file);
    gchar* base = g_path_get_basename(parseName);
    std::string name = base;
    g_free(base);
    g_free(parseName);
    return name;
}

// The call's result value is not used; it is only released.
void OnPageCalled(GObject* source, GAsyncResult* result, gpointer /*data*/) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error != nullptr) {
        g_printerr("zel-segview: the page could not open the project: %s\n", error->message);
        g_error_free(error);
    }
    if (value != nullptr) g_object_unref(value);
}

void CallPage(PendingOpen* pending, std::string_view text, std::string_view failure) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    const std::string name = DisplayName(pending->file);
    // g_variant_new_string takes a NUL-terminated string, which a string_view need not be, so the
    // texts are copied into strings first.
    const std::string textArgument(text);
    const std::string failureArgument(failure);
    g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string(name.c_str()));
    g_variant_builder_add(&arguments, "{sv}", "text", g_variant_new_string(textArgument.c_str()));
    g_variant_builder_add(&arguments, "{sv}", "failure", g_variant_new_string(failureArgument.c_str()));
    // The -1 lets the function body's length come from its terminating NUL. No world name, source
    // URI or cancellable is given.
    webkit_web_view_call_async_javascript_function(pending->view, kOpenProjectCall, -1, g_variant_builder_end(&arguments),
                                                   nullptr, nullptr, nullptr, &OnPageCalled, nullptr);
}

void OnFileRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<PendingOpen*>(data);
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    // On success the bytes go through ProjectText with an empty failure. On failure the text is
    // empty and GLib's message goes to the page, so the page can say why.
    if (g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, &error)) {
        CallPage(pending, ProjectText(std::string_view(contents, length)), "");
        g_free(contents);
    } else {
        CallPage(pending, "", error->message);
        g_error_free(error);
    }
    // The PendingOpen can be freed here because CallPage has already copied everything it needs
    // into the arguments.
    delete pending;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    // Earlier load events such as started or committed are ignored; only a finished load starts
    // the read.
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* pending = static_cast<PendingOpen*>(data);
    // The handler is disconnected so a later reload neither opens the file again nor reaches the
    // PendingOpen freed after the read.
    g_signal_handler_disconnect(view, pending->loadHandler);
    g_file_load_contents_async(pending->file, nullptr, &OnFileRead, pending);
}

}  // namespace

void OpenProjectWhenLoaded(WebKitWebView* view, GFile* file) {
    auto* pending = new PendingOpen{WEBKIT_WEB_VIEW(g_object_ref(view)), G_FILE(g_object_ref(file))};
    // The handler id is stored so OnLoadChanged can disconnect exactly this handler.
    pending->loadHandler = g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoadChanged), pending);
}

}  // namespace zel
