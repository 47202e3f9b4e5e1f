#pragma once
// One named message channel from the page to the host
// (window.webkit.messageHandlers.<name>.postMessage): registered on the web view's content
// manager for the handler's lifetime; each message's value is handed on, on the GUI thread.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace zel {

class CPageMessageHandler {
public:
    using Heard = std::function<void(JSCValue* value)>;

    CPageMessageHandler(WebKitWebView* webView, const char* name, Heard heard);
    ~CPageMessageHandler();
    CPageMessageHandler(const CPageMessageHandler&) = delete;
    CPageMessageHandler& operator=(const CPageMessageHandler&) = delete;

private:
    static void OnMessage(WebKitUserContentManager* manager, WebKitJavascriptResult* message, gpointer self);

    WebKitUserContentManager* m_manager;  // referenced
    std::string m_name;
    gulong m_handler = 0;
    Heard m_heard;
};

}  // namespace zel
