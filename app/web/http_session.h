#pragma once
// One HTTP connection of the server: reads requests one after the other (kept alive while the
// browser wants), judges each by the site's rules and answers it, or hands the connection to a
// PageConnection when it is the page's WebSocket upgrade.

#include <memory>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/span_body.hpp>

#include "app/web/server_state.h"

namespace zel::web::detail {

class HttpSession : public IConnection, public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(std::shared_ptr<ServerState> state, boost::asio::ip::tcp::socket socket);

    // Starts reading the first request; the session keeps itself alive while it has work.
    void Start();
    void Stop() override;

private:
    using Response = boost::beast::http::response<boost::beast::http::span_body<const char>>;

    void ReadRequest();
    void OnRequestHeader(boost::system::error_code error);
    void Answer(const Judgement& judgement, bool keepAlive);
    void Refuse(Verdict verdict, bool keepAlive);
    void Send(bool keepAlive);
    void OnSent(boost::system::error_code error, bool keepAlive);
    void Drain();
    void OpenBridge();

    std::shared_ptr<ServerState> m_state;
    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    // A fresh parser for every request: Beast's parser reads one message.
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> m_parser;
    Response m_response;  // lives until written
    bool m_handedOver = false;
};

}  // namespace zel::web::detail
