#include "app/browser/websocket_carrier.h"

#include <boost/asio/post.hpp>

namespace zel {

void CWebSocketCarrier::SendToPage(const std::string& message) { m_server.SendToPage(message); }

void CWebSocketCarrier::Post(std::function<void()> task) {
    // A task still queued when the io_context is destroyed is destroyed without running.
    boost::asio::post(m_io, std::move(task));
}

}  // namespace zel
