#include "app/web/web_server.h"

#include <chrono>
#include <utility>

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/socket_base.hpp>

#include "app/web/access_token.h"
#include "app/web/http_session.h"
#include "app/web/page_connection.h"
#include "app/web/server_state.h"

namespace zel::web {
namespace {

using boost::asio::ip::tcp;
using detail::ServerState;

#ifdef _WIN32
// Windows lets a second socket take over a port that was bound without this option (with
// SO_REUSEADDR), and with it every connection meant for us, the first address among them.
struct ExclusiveAddressUse {
    int value = 1;
    template <class Protocol> int level(const Protocol&) const { return SOL_SOCKET; }
    template <class Protocol> int name(const Protocol&) const { return SO_EXCLUSIVEADDRUSE; }
    template <class Protocol> const int* data(const Protocol&) const { return &value; }
    template <class Protocol> std::size_t size(const Protocol&) const { return sizeof value; }
};
#endif

// Allows the listening socket's port to be taken again while connections of an earlier run
// linger (a fixed port after a restart), without letting anyone else share it.
void AllowQuickRebind(tcp::acceptor& acceptor, boost::system::error_code& error) {
#ifdef _WIN32
    acceptor.set_option(ExclusiveAddressUse{}, error);
#else
    // Linux never lets a second socket bind a port that a listening socket holds.
    acceptor.set_option(boost::asio::socket_base::reuse_address(true), error);
#endif
}

// After a failed accept (the client gave up, no descriptors left) the listener goes on after this
// pause: at once, a failure that lasts would keep the thread spinning.
constexpr std::chrono::milliseconds kAcceptPause(100);

void AcceptNext(const std::shared_ptr<ServerState>& state) {
    state->acceptor.async_accept([state](boost::system::error_code error, tcp::socket socket) {
        if (state->closed) return;
        if (error) {
            state->acceptPause.expires_after(kAcceptPause);
            state->acceptPause.async_wait([state](boost::system::error_code) {
                if (!state->closed) AcceptNext(state);
            });
            return;
        }
        auto session = std::make_shared<detail::HttpSession>(state, std::move(socket));
        state->Track(session);
        session->Start();
        AcceptNext(state);
    });
}

std::string CannotListen(std::uint16_t port, const boost::system::error_code& error) {
    return "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error.message();
}

}  // namespace

CWebServer::CWebServer(boost::asio::io_context& io, ServerOptions options, Events events)
    : m_state(std::make_shared<ServerState>(io, std::move(options), std::move(events))) {}

CWebServer::~CWebServer() { Close(); }

bool CWebServer::Listen(std::string& error) {
    if (m_state->rules || m_state->closed) {
        error = "the web server listens already, or was closed";
        return false;
    }
    std::string token = m_state->options.token;
    if (token.empty()) {
        std::optional<std::string> made = MakeSecret(error);
        if (!made) return false;
        token = std::move(*made);
    } else if (!IsSecretForm(token)) {
        error = "the access token given is not 32 lowercase hex digits";
        return false;
    }
    std::optional<std::string> sessionSecret = MakeSecret(error);
    if (!sessionSecret) return false;

    const std::uint16_t port = m_state->options.port;
    tcp::acceptor& acceptor = m_state->acceptor;
    boost::system::error_code failure;
    acceptor.open(tcp::v4(), failure);
    if (!failure) AllowQuickRebind(acceptor, failure);
    if (!failure) acceptor.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), port), failure);
    if (!failure) acceptor.listen(boost::asio::socket_base::max_listen_connections, failure);
    tcp::endpoint bound;
    if (!failure) bound = acceptor.local_endpoint(failure);
    if (failure) {
        error = CannotListen(port, failure);
        acceptor.close(failure);
        return false;
    }
    m_state->rules.emplace(bound.port(), std::move(token), std::move(*sessionSecret), m_state->options.files);
    AcceptNext(m_state);
    return true;
}

std::uint16_t CWebServer::Port() const { return Endpoint().port(); }

tcp::endpoint CWebServer::Endpoint() const {
    boost::system::error_code error;
    if (!m_state->acceptor.is_open()) return {};
    const tcp::endpoint bound = m_state->acceptor.local_endpoint(error);
    return error ? tcp::endpoint() : bound;
}

std::string CWebServer::FirstAddress() const { return m_state->rules ? m_state->rules->FirstAddress() : std::string(); }

void CWebServer::SendToPage(std::string text) {
    if (const std::shared_ptr<detail::PageConnection> page = m_state->Page()) page->Send(std::move(text));
}

bool CWebServer::HasPage() const { return m_state->Page() != nullptr; }

void CWebServer::Close() { m_state->CloseAll(); }

}  // namespace zel::web
