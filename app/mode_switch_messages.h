#pragma once
// What the page tells the host about itself, pushed by the page through a WebKit script message
// handler (window.webkit.messageHandlers.zelModeSwitch.postMessage) when it loads and whenever its
// mode switch changes: whether Emulator Mode is on and whether PIDValue is empty. The mirror needs
// nothing else of the page, so it never has to read it.

#include <webkit2/webkit2.h>

#include <functional>

#include "app/page_message_handler.h"

namespace zel {

// The name the page posts to.
inline constexpr const char* kModeSwitchHandlerName = "zelModeSwitch";

class CModeSwitchMessages {
public:
    using Told = std::function<void(bool emulatorMode, bool pidValueEmpty)>;

    // Listens on `webView`'s content manager; `told` runs on the GUI thread. A message of another
    // shape is ignored (and reported on standard error).
    CModeSwitchMessages(WebKitWebView* webView, Told told);
    ~CModeSwitchMessages();
    CModeSwitchMessages(const CModeSwitchMessages&) = delete;
    CModeSwitchMessages& operator=(const CModeSwitchMessages&) = delete;

private:
    void OnMessage(JSCValue* value);

    Told m_told;
    CPageMessageHandler m_handler;  // last: it may call OnMessage as soon as it exists
};

}  // namespace zel
