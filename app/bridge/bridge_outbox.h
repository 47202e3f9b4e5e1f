#pragma once
// The way to the page from any thread (the mirror thread, the adapter choice), for as long as the
// carrier is there: a task posted here runs on the carrier's thread with the carrier, and is
// dropped once the outbox was detached (the window is going). Shared by whoever posts, so a thread
// that outlives the window still holds something valid to post to.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/bridge/bridge_carrier.h"

namespace zel::bridge {

class CBridgeOutbox final : public std::enable_shared_from_this<CBridgeOutbox> {
public:
    static std::shared_ptr<CBridgeOutbox> Create(IBridgeCarrier& carrier);

    // Any thread.
    void Post(std::function<void(IBridgeCarrier&)> task);
    void Send(std::string message);

    // The carrier's thread: nothing posted from now on reaches the carrier, nor anything queued.
    void Detach();

private:
    explicit CBridgeOutbox(IBridgeCarrier& carrier) : m_carrier(&carrier) {}

    std::mutex m_mutex;
    IBridgeCarrier* m_carrier;  // null once detached
};

}  // namespace zel::bridge
