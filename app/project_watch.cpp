/*
 * Tracks the page's project state and runs the page's save for the host. The page posts JSON text
 * to a script message handler, and OnMessage parses it. The listener is told only when the parsed
 * state differs from the last one. Save calls the page's save function asynchronously and hands
 * the callback a SaveCall with its own reference to the watch's cancellable. The destructor
 * cancels it, so OnSaveRun can tell that the watch is gone.
 */
#include "app/project_watch.h"

#include <memory>
#include <string>
#include <utility>

namespace zel {
namespace {

constexpr const char* kHandlerName = "zelProjectState";
// The page's own save, as its button runs it; true when the file was offered.
constexpr const char* kSaveFunction = "return typeof window.zelSaveProject === 'function' && window.zelSaveProject();";

struct SaveCall {
    // Holds its own reference, so the cancellable outlives the watch and can still be checked
    // after the watch is destroyed.
    GCancellable* cancellable;
    std::function<void(bool)> offered;
};

}  // namespace

CProjectWatch::CProjectWatch(WebKitWebView* view, Listener listener)
    : m_view(view),
      m_cancellable(g_cancellable_new()),
      m_listener(std::move(listener)),
      m_handler(view, kHandlerName, [this](JSCValue* value) { OnMessage(value); }) {}

CProjectWatch::~CProjectWatch() {
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
}

void CProjectWatch::OnMessage(JSCValue* value) {
    // Messages that are not strings are ignored.
    if (value == nullptr || !jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    const std::optional<ProjectState> state = ParseProjectState(text != nullptr ? text : "");
    g_free(text);
    // Unparseable or unchanged messages are dropped, so the listener hears about each change once.
    if (!state || *state == m_state) return;
    m_state = *state;
    m_listener(m_state);
}

void CProjectWatch::Save(std::function<void(bool offered)> offered) {
    auto* call = new SaveCall{G_CANCELLABLE(g_object_ref(m_cancellable)), std::move(offered)};
    // Passing the cancellable also lets WebKit abort the call; OnSaveRun still runs and frees the
    // SaveCall.
    webkit_web_view_call_async_javascript_function(m_view, kSaveFunction, -1, nullptr, nullptr, nullptr, m_cancellable,
                                                   &CProjectWatch::OnSaveRun, call);
}

void CProjectWatch::OnSaveRun(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SaveCall> call(static_cast<SaveCall*>(data));
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    // Anything other than a true boolean, including an error or a cancelled call, counts as not
    // offered.
    const bool offered = value != nullptr && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
    if (value != nullptr) g_object_unref(value);
    const bool cancelled = g_cancellable_is_cancelled(call->cancellable);
    // Cancellation is read before this unref, and the unique_ptr frees the SaveCall on every path.
    g_object_unref(call->cancellable);
    // The watch is gone (the window closed meanwhile): nobody to tell.
    if (!cancelled) call->offered(offered);
}

}  // namespace zel
