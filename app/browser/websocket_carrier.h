#pragma once
// The bridge carried by the browser window's WebSocket: the host's messages go to the page
// connection of the web server; posted tasks run on the thread that runs the io_context.

#include <boost/asio/io_context.hpp>

#include "app/bridge/bridge_carrier.h"
#include "app/web/web_server.h"

namespace zel {

class CWebSocketCarrier final : public bridge::IBridgeCarrier {
public:
    CWebSocketCarrier(boost::asio::io_context& io, web::CWebServer& server) : m_io(io), m_server(server) {}

    void SendToPage(const std::string& message) override;
    void Post(std::function<void()> task) override;

private:
    boost::asio::io_context& m_io;
    web::CWebServer& m_server;
};

}  // namespace zel
