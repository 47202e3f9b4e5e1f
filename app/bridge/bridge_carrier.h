#pragma once
// What carries the bridge's messages between the page and the host: WebKit's script messages in
// the GTK window, a WebSocket in the browser window. The carrier hands each message from the page
// to the host (CBridgeHost::OnPageMessage) on its own thread, and takes the host's messages there.

#include <functional>
#include <string>

namespace zel::bridge {

class IBridgeCarrier {
public:
    virtual ~IBridgeCarrier() = default;

    // The carrier's thread: one message (JSON text) to the page; dropped when no page is there.
    virtual void SendToPage(const std::string& message) = 0;

    // Any thread: runs `task` later on the carrier's thread, never inside this call. A task still
    // queued when the carrier goes is dropped without running.
    virtual void Post(std::function<void()> task) = 0;
};

}  // namespace zel::bridge
