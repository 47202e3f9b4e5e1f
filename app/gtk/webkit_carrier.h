#pragma once
// The bridge carried by WebKit inside the GTK window: the page posts each message to the script
// message handler "zelBridge" (window.webkit.messageHandlers.zelBridge.postMessage(text)); the
// host calls window.zelBridgeReceive(message) with each of its own, the text travelling as the
// call's argument, never as script source. Runs on the GTK main thread; posted tasks go through
// the default GLib main context.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "app/bridge/bridge_carrier.h"
#include "app/gtk/page_message_handler.h"

namespace zel {

class CWebKitCarrier final : public bridge::IBridgeCarrier {
public:
    using Heard = std::function<void(const std::string& text)>;

    // `heard` gets each message of the page, on the GUI thread.
    CWebKitCarrier(WebKitWebView* view, Heard heard);
    ~CWebKitCarrier() override;
    CWebKitCarrier(const CWebKitCarrier&) = delete;
    CWebKitCarrier& operator=(const CWebKitCarrier&) = delete;

    void SendToPage(const std::string& message) override;
    void Post(std::function<void()> task) override;

    // The name the page posts to.
    static constexpr const char* kHandlerName = "zelBridge";

private:
    void OnMessage(JSCValue* value);

    WebKitWebView* m_view;
    GCancellable* m_cancellable;
    Heard m_heard;
    CPageMessageHandler m_handler;  // last: it may call OnMessage as soon as it exists
};

}  // namespace zel
