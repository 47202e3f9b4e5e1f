#pragma once
// The test's side of the server's sockets: raw HTTP requests (so that a request may be as wrong
// as a test needs: two Host fields, none, a body on a GET) and a WebSocket page, each on an
// io_context of its own in the test's thread. Every wait is bounded by kHangGuard, so a server
// that does not answer fails the test instead of hanging it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace zel::web::test {

inline constexpr std::chrono::seconds kHangGuard(20);

using Reply = boost::beast::http::response<boost::beast::http::string_body>;

// "<method> <target> HTTP/1.1\r\n<field>\r\n...\r\n" followed by `body`.
std::string RawRequest(std::string_view method, std::string_view target, const std::vector<std::string>& fields,
                       std::string_view body = {});

class HttpClient {
public:
    HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // False when the connection is refused (nothing listens there).
    bool Connect(std::uint16_t port, std::string_view address = "127.0.0.1");
    bool Send(std::string_view raw);
    // The next response; nothing when the connection ended first. `head`: a response to HEAD,
    // which carries no body whatever its Content-Length says.
    std::optional<Reply> Read(bool head = false);
    // Whether the server ends the connection (end of stream or reset) within kHangGuard.
    bool EndedByServer();
    // Leaves at once with a reset, as a client that vanishes does.
    void Abort();

private:
    template <class Start>
    boost::system::error_code Run(Start start);

    boost::asio::io_context m_io;
    boost::beast::tcp_stream m_stream{m_io};
    boost::beast::flat_buffer m_buffer;
};

// One request on a connection of its own.
std::optional<Reply> Exchange(std::uint16_t port, std::string_view raw, bool head = false);

class PageClient {
public:
    struct Handshake {
        std::string host;    // the Host field
        std::optional<std::string> origin;
        std::optional<std::string> cookie;  // the Cookie field's value
        std::string target = "/bridge";
    };

    PageClient();
    PageClient(const PageClient&) = delete;
    PageClient& operator=(const PageClient&) = delete;

    // The status of the handshake's answer: 101 when the page connection opened.
    unsigned Open(std::uint16_t port, const Handshake& handshake);
    bool Write(std::string_view text, bool binary = false);
    // The next message; nothing when the connection ended (CloseCode says how).
    std::optional<std::string> Read();
    // The close code the server sent; 0 when it sent none.
    unsigned CloseCode() const;
    // Closes with code 1000 and waits for the server's answer.
    bool Close();

private:
    template <class Start>
    boost::system::error_code Run(Start start);

    boost::asio::io_context m_io;
    boost::beast::websocket::stream<boost::beast::tcp_stream> m_socket{m_io};
    boost::beast::flat_buffer m_buffer;
};

}  // namespace zel::web::test
