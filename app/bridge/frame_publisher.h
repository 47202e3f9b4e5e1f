#pragma once
// The mirror's frames on their way to the page: the mirror thread hands each changed frame here;
// it waits, the latest one only, until the carrier's thread sends it. Nothing more is posted while
// one hand-over is pending, so a window that is busy for a while gets the latest frame once, not a
// queue of stale ones.

#include <memory>
#include <mutex>
#include <optional>

#include "app/bridge/bridge_outbox.h"
#include "mirror/mirror_thread.h"

namespace zel::bridge {

class CFramePublisher final : public IMirrorPublisher, public std::enable_shared_from_this<CFramePublisher> {
public:
    static std::shared_ptr<CFramePublisher> Create(std::shared_ptr<CBridgeOutbox> outbox);

    // The mirror thread.
    void Publish(const MirrorFrame& frame) override;

private:
    explicit CFramePublisher(std::shared_ptr<CBridgeOutbox> outbox) : m_outbox(std::move(outbox)) {}
    void SendPending(IBridgeCarrier& carrier);

    std::shared_ptr<CBridgeOutbox> m_outbox;
    std::mutex m_mutex;
    std::optional<MirrorFrame> m_pending;
};

}  // namespace zel::bridge
