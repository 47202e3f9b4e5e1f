#pragma once
// What the listener, the HTTP sessions and the page connections of one server share. Every
// handler they queue holds it, so it outlives the CWebServer for as long as one of them may
// still run: a handler that runs after Close() finds `closed` set and does nothing more.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "app/web/request_rules.h"
#include "app/web/web_server.h"

namespace zel::web::detail {

// A connection that Close() must be able to end.
class IConnection {
public:
    virtual ~IConnection() = default;
    // Closes the socket: every operation on it ends with an error. Safe to call twice.
    virtual void Stop() = 0;
};

class PageConnection;

class ServerState {
public:
    ServerState(boost::asio::io_context& io, ServerOptions options, CWebServer::Events events);

    boost::asio::io_context& io;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer acceptPause;  // after a failed accept
    const ServerOptions options;
    std::optional<SiteRules> rules;  // from Listen on
    bool closed = false;

    // Keeps `connection` in reach of CloseAll without keeping it alive.
    void Track(const std::shared_ptr<IConnection>& connection);

    // The page connection, if one is open.
    std::shared_ptr<PageConnection> Page() const { return m_page.lock(); }
    // Makes `connection` the page connection and reports it, unless one is open already: false then.
    bool BecomePage(const std::shared_ptr<PageConnection>& connection);
    void ReportPageMessage(std::string text);
    // Frees the page's place when `connection` holds it, and reports it gone.
    void LeavePage(const PageConnection& connection);

    // Sets `closed`, stops accepting and ends every connection; no event is reported afterwards.
    void CloseAll();

private:
    CWebServer::Events m_events;
    std::weak_ptr<PageConnection> m_page;
    std::vector<std::weak_ptr<IConnection>> m_connections;
};

}  // namespace zel::web::detail
