#include "app/web/page_connection.h"

#include <chrono>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>

namespace zel::web::detail {
namespace {

namespace websocket = boost::beast::websocket;

// A page that answers no ping for this long is taken for gone (a ping goes out after half of it).
constexpr std::chrono::seconds kPageSilence(60);

}  // namespace

PageConnection::PageConnection(std::shared_ptr<ServerState> state, boost::beast::tcp_stream stream)
    : m_state(std::move(state)), m_socket(std::move(stream)) {
    websocket::stream_base::timeout limits{};
    limits.handshake_timeout = m_state->options.requestTimeout;
    limits.idle_timeout = kPageSilence;
    limits.keep_alive_pings = true;
    m_socket.set_option(limits);
    m_socket.read_message_max(m_state->options.maxMessageBytes);
}

void PageConnection::Accept(Upgrade upgrade) {
    m_upgrade = std::move(upgrade);
    m_socket.async_accept(m_upgrade, [self = shared_from_this()](boost::system::error_code error) {
        self->OnAccepted(error);
    });
}

void PageConnection::Stop() { boost::beast::get_lowest_layer(m_socket).close(); }

void PageConnection::OnAccepted(boost::system::error_code error) {
    if (error || m_state->closed) return;
    m_socket.text(true);
    // Open before the event: its handler may greet the page at once.
    m_open = true;
    if (!m_state->BecomePage(shared_from_this())) {
        m_open = false;
        return TurnAway();
    }
    if (m_open && !m_state->closed) ReadMessage();
}

void PageConnection::TurnAway() {
    // The message first, then the close: Beast lets the close wait for the write.
    m_outgoing.push_back(m_state->options.elsewhereMessage);
    m_socket.async_write(boost::asio::buffer(m_outgoing.front()),
                         [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                             if (error || self->m_state->closed) return;
                             self->m_socket.async_close(websocket::close_code::policy_error,
                                                        [self](boost::system::error_code) {});
                         });
}

void PageConnection::ReadMessage() {
    m_socket.async_read(m_incoming, [self = shared_from_this()](boost::system::error_code error, std::size_t) {
        self->OnMessage(error);
    });
}

void PageConnection::OnMessage(boost::system::error_code error) {
    // Closed by the page, too big (Beast has sent close code 1009), timed out, reset, or Close().
    if (error) return Leave();
    if (!m_socket.got_text()) return CloseWith(websocket::close_code::unknown_data);
    std::string text = boost::beast::buffers_to_string(m_incoming.data());
    m_incoming.consume(m_incoming.size());
    m_state->ReportPageMessage(std::move(text));
    // The event may have closed the server or this connection.
    if (m_open && !m_state->closed) ReadMessage();
}

void PageConnection::Send(std::string text) {
    if (!m_open) return;
    m_outgoing.push_back(std::move(text));
    if (!m_writing) WriteNext();
}

void PageConnection::WriteNext() {
    m_writing = true;
    m_socket.async_write(boost::asio::buffer(m_outgoing.front()),
                         [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                             self->OnWritten(error);
                         });
}

void PageConnection::OnWritten(boost::system::error_code error) {
    m_writing = false;
    if (error) {
        // The pending read ends with an error too, and reports the page gone.
        m_outgoing.clear();
        Stop();
        return;
    }
    m_outgoing.pop_front();
    if (m_open && !m_outgoing.empty()) WriteNext();
}

void PageConnection::CloseWith(websocket::close_code code) {
    Leave();
    m_socket.async_close(code, [self = shared_from_this()](boost::system::error_code) {});
}

void PageConnection::Leave() {
    if (!m_open) return;
    m_open = false;
    // The message being written stays until its write ends.
    m_outgoing.erase(m_outgoing.begin() + (m_writing ? 1 : 0), m_outgoing.end());
    m_state->LeavePage(*this);
}

}  // namespace zel::web::detail
