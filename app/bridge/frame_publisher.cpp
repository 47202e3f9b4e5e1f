/*
 * Keeps the mirror's frames in one pending slot. Publish overwrites the slot and posts a send only
 * when the slot was empty; the send, on the carrier's thread, empties it, so at most one hand-over
 * waits.
 */
#include "app/bridge/frame_publisher.h"

#include "app/bridge/bridge_messages.h"

namespace zel::bridge {

std::shared_ptr<CFramePublisher> CFramePublisher::Create(std::shared_ptr<CBridgeOutbox> outbox) {
    return std::shared_ptr<CFramePublisher>(new CFramePublisher(std::move(outbox)));
}

void CFramePublisher::Publish(const MirrorFrame& frame) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool posted = m_pending.has_value();
        m_pending = frame;
        if (posted) return;
    }
    m_outbox->Post([self = shared_from_this()](IBridgeCarrier& carrier) { self->SendPending(carrier); });
}

void CFramePublisher::SendPending(IBridgeCarrier& carrier) {
    std::optional<MirrorFrame> frame;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // swap empties the slot under the lock, so the next Publish posts a new send.
        frame.swap(m_pending);
    }
    if (frame) carrier.SendToPage(MirrorFrameMessage(*frame));
}

}  // namespace zel::bridge
