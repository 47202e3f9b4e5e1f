/*
 * Drives raw HTTP and WebSocket client sockets against the server on loopback, one blocking call
 * at a time on the test's thread. Each method starts one asynchronous operation through its
 * class's Run, which hands it to RunOne. RunOne runs the object's own io_context one handler at a
 * time until that operation's handler has run. HttpClient sets a kHangGuard expiry on its stream
 * before every operation. PageClient sets an expiry only for the TCP connect and then relies on
 * the WebSocket's own timeouts.
 */
#include "web/support/loopback_client.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket/stream_base.hpp>

namespace zel::web::test {
namespace {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using boost::asio::ip::tcp;

// make_address throws on text it cannot parse, so a bad address fails the test with an exception
// rather than an error code.
tcp::endpoint Loopback(std::uint16_t port, std::string_view address = "127.0.0.1") {
    return {boost::asio::ip::make_address(std::string(address)), port};
}

// Runs the io_context until the operation `start` began has completed (other work, such as a
// WebSocket's idle timer, may stay queued).
template <class Start>
boost::system::error_code RunOne(boost::asio::io_context& io, Start start) {
    bool done = false;
    boost::system::error_code result;
    // The handler accepts any trailing arguments, such as the byte count, and keeps only the
    // error. It captures locals by reference, which is valid because RunOne does not return while
    // that handler is still pending.
    start([&](boost::system::error_code error, auto&&...) {
        result = error;
        done = true;
    });
    // A context that ran out of work during an earlier call is stopped. Without restart, run_one
    // would return 0 at once and every later operation would report aborted.
    io.restart();
    // run_one returns 0 once no work is left. The loop then ends without the handler having run,
    // and the result is reported as operation_aborted.
    while (!done && io.run_one() != 0) {
    }
    return done ? result : boost::asio::error::operation_aborted;
}

}  // namespace

// Fields are copied as given, with nothing checked or added (no Content-Length either). For
// example, ("GET", "/", {"Host: a"}) gives "GET / HTTP/1.1\r\nHost: a\r\n\r\n".
std::string RawRequest(std::string_view method, std::string_view target, const std::vector<std::string>& fields,
                       std::string_view body) {
    std::string raw = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n";
    for (const std::string& field : fields) raw += field + "\r\n";
    raw += "\r\n";
    raw += body;
    return raw;
}

template <class Start>
boost::system::error_code HttpClient::Run(Start start) {
    // The expiry is set again before each operation, so kHangGuard bounds each wait separately. On
    // expiry the pending operation completes with an error, which Run returns.
    m_stream.expires_after(kHangGuard);
    return RunOne(m_io, start);
}

bool HttpClient::Connect(std::uint16_t port, std::string_view address) {
    const tcp::endpoint server = Loopback(port, address);
    // Run returns the error code, so negating it makes success true.
    return !Run([&](auto handler) { m_stream.async_connect(server, handler); });
}

bool HttpClient::Send(std::string_view raw) {
    return !Run([&](auto handler) { boost::asio::async_write(m_stream, boost::asio::buffer(raw), handler); });
}

std::optional<Reply> HttpClient::Read(bool head) {
    http::response_parser<http::string_body> parser;
    // Sized above the 4 MiB "/big" file so that a full read of it is not refused.
    parser.body_limit(64 * 1024 * 1024);
    // With skip set, the parser expects no body, as for a reply to HEAD.
    parser.skip(head);
    // m_buffer lives across calls, so bytes of a following response that this read already took
    // stay for the next Read.
    if (Run([&](auto handler) { http::async_read(m_stream, m_buffer, parser, handler); })) return std::nullopt;
    return parser.release();
}

bool HttpClient::EndedByServer() {
    char byte = 0;
    while (true) {
        const boost::system::error_code error =
            Run([&](auto handler) { m_stream.async_read_some(boost::asio::buffer(&byte, 1), handler); });
        if (!error) continue;  // the rest of an answer
        // Any other error, including the kHangGuard expiry, counts as the server not having ended
        // the connection.
        return error == boost::asio::error::eof || error == boost::asio::error::connection_reset ||
               error == boost::asio::error::connection_aborted;
    }
}

void HttpClient::Abort() {
    boost::system::error_code ignored;
    // Lingering on with a zero timeout makes close send a reset instead of an orderly end. Errors
    // are ignored because the socket may already be closed.
    m_stream.socket().set_option(tcp::socket::linger(true, 0), ignored);
    m_stream.socket().close(ignored);
}

// The client is local, so its connection ends when the call returns. Nothing is returned when the
// connect or the send fails.
std::optional<Reply> Exchange(std::uint16_t port, std::string_view raw, bool head) {
    HttpClient client;
    if (!client.Connect(port) || !client.Send(raw)) return std::nullopt;
    return client.Read(head);
}

PageClient::PageClient() {
    // Raises the largest message Read accepts to 64 MiB.
    m_socket.read_message_max(64 * 1024 * 1024);
}

template <class Start>
boost::system::error_code PageClient::Run(Start start) {
    return RunOne(m_io, start);
}

unsigned PageClient::Open(std::uint16_t port, const Handshake& handshake) {
    const tcp::endpoint server = Loopback(port);
    boost::beast::get_lowest_layer(m_socket).expires_after(kHangGuard);
    // A failed connect returns 0, a status no handshake answer carries.
    if (Run([&](auto handler) { boost::beast::get_lowest_layer(m_socket).async_connect(server, handler); })) return 0;
    // The stream's own expiry is dropped here so that only the WebSocket timeouts set next bound
    // the handshake and later reads.
    boost::beast::get_lowest_layer(m_socket).expires_never();
    // Handshake timeout and idle timeout are both kHangGuard, and no keep-alive pings are sent.
    m_socket.set_option(websocket::stream_base::timeout{kHangGuard, kHangGuard, false});
    // The handshake is captured by copy, and Origin and Cookie are added only when set.
    m_socket.set_option(websocket::stream_base::decorator([handshake](websocket::request_type& request) {
        if (handshake.origin) request.set(http::field::origin, *handshake.origin);
        if (handshake.cookie) request.set(http::field::cookie, *handshake.cookie);
    }));
    websocket::response_type answer;
    // The handshake's error code is not used; the status the server answered is what Open returns.
    Run([&](auto handler) { m_socket.async_handshake(answer, handshake.host, handshake.target, handler); });
    return answer.result_int();
}

bool PageClient::Write(std::string_view text, bool binary) {
    // The flag sets the frame type of the messages written from now on.
    m_socket.binary(binary);
    return !Run([&](auto handler) { m_socket.async_write(boost::asio::buffer(text), handler); });
}

std::optional<std::string> PageClient::Read() {
    // Emptying the buffer first makes the returned text hold only the new message.
    m_buffer.consume(m_buffer.size());
    if (Run([&](auto handler) { m_socket.async_read(m_buffer, handler); })) return std::nullopt;
    return boost::beast::buffers_to_string(m_buffer.data());
}

// reason() holds the close frame received from the server; its code is 0 when none came.
unsigned PageClient::CloseCode() const { return m_socket.reason().code; }

bool PageClient::Close() {
    return !Run([&](auto handler) { m_socket.async_close(websocket::close_code::normal, handler); });
}

}  // namespace zel::web::test
