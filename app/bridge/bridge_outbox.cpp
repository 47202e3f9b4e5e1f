#include "app/bridge/bridge_outbox.h"

#include <utility>

namespace zel::bridge {

std::shared_ptr<CBridgeOutbox> CBridgeOutbox::Create(IBridgeCarrier& carrier) {
    return std::shared_ptr<CBridgeOutbox>(new CBridgeOutbox(carrier));
}

void CBridgeOutbox::Post(std::function<void(IBridgeCarrier&)> task) {
    // Under the mutex: Detach waits for a post in progress, so the carrier is there for it.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_carrier == nullptr) return;
    m_carrier->Post([self = shared_from_this(), task = std::move(task)] {
        // On the carrier's thread, where Detach also runs: no detach can come in between.
        IBridgeCarrier* carrier = nullptr;
        {
            std::lock_guard<std::mutex> inner(self->m_mutex);
            carrier = self->m_carrier;
        }
        if (carrier != nullptr) task(*carrier);
    });
}

void CBridgeOutbox::Send(std::string message) {
    Post([message = std::move(message)](IBridgeCarrier& carrier) { carrier.SendToPage(message); });
}

void CBridgeOutbox::Detach() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_carrier = nullptr;
}

}  // namespace zel::bridge
