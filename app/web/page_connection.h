#pragma once
// One WebSocket connection of the page. After the handshake it either becomes the page connection
// (reports what it reads, writes what the host sends, one message at a time) or, when the page
// is connected elsewhere already, is sent the elsewhere message and closed.

#include <deque>
#include <memory>
#include <string>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "app/web/server_state.h"

namespace zel::web::detail {

class PageConnection : public IConnection, public std::enable_shared_from_this<PageConnection> {
public:
    using Upgrade = boost::beast::http::request<boost::beast::http::empty_body>;

    PageConnection(std::shared_ptr<ServerState> state, boost::beast::tcp_stream stream);

    // Answers the upgrade request (already judged by the site's rules); the connection keeps
    // itself alive while it has work.
    void Accept(Upgrade upgrade);
    // Queues one text message; written after those queued before. Nothing once the connection ended.
    void Send(std::string text);
    void Stop() override;

private:
    void OnAccepted(boost::system::error_code error);
    void TurnAway();
    void ReadMessage();
    void OnMessage(boost::system::error_code error);
    void WriteNext();
    void OnWritten(boost::system::error_code error);
    // Ends the page connection with a close frame carrying `code`.
    void CloseWith(boost::beast::websocket::close_code code);
    void Leave();

    std::shared_ptr<ServerState> m_state;
    boost::beast::websocket::stream<boost::beast::tcp_stream> m_socket;
    Upgrade m_upgrade;  // lives until the handshake is answered
    boost::beast::flat_buffer m_incoming;
    std::deque<std::string> m_outgoing;  // the front one is being written
    bool m_open = false;                 // the page connection, until it ended
    bool m_writing = false;
};

}  // namespace zel::web::detail
