#pragma once
// Listens to what the page says of its project (the message handler `zelProjectState`, see
// app/project_state.h) and asks the page to save it.

#include <webkit2/webkit2.h>

#include <functional>

#include "app/page_message_handler.h"
#include "app/project_state.h"

namespace zel {

class CProjectWatch {
public:
    using Listener = std::function<void(const ProjectState&)>;

    // `listener` hears each new state, on the main loop. The watch must outlive nothing: it stops
    // listening when destroyed.
    CProjectWatch(WebKitWebView* view, Listener listener);
    ~CProjectWatch();
    CProjectWatch(const CProjectWatch&) = delete;
    CProjectWatch& operator=(const CProjectWatch&) = delete;

    const ProjectState& State() const { return m_state; }

    // Runs the page's "Save project"; `offered` hears whether the page offered the file (false when
    // it refused the project, with its own message, or the page could not be reached).
    void Save(std::function<void(bool offered)> offered);

private:
    void OnMessage(JSCValue* value);
    static void OnSaveRun(GObject* source, GAsyncResult* result, gpointer data);

    WebKitWebView* m_view;
    GCancellable* m_cancellable;
    Listener m_listener;
    ProjectState m_state;
    CPageMessageHandler m_handler;  // last: it may call OnMessage as soon as it exists
};

}  // namespace zel
