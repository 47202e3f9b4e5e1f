#pragma once
// The small web server of the browser window (`zel-segview --browser`): it hands the designer
// page to the system's browser and carries the bridge, one WebSocket to the page, on the loopback
// interface alone.
//
// Who may talk to it: only the browser the user opened the first address in. That address
// (FirstAddress) carries a 128-bit access token; opening it answers a page that moves on to "/"
// (request_rules.h says why not a redirect) with a session
// cookie (`zel-segview-<port>`: HttpOnly, SameSite=Strict, Path=/) that every later request must
// carry. Every request, the WebSocket upgrade among them, must name exactly 127.0.0.1:<port> as
// its Host and, when it carries an Origin, exactly http://127.0.0.1:<port>; the upgrade (at
// kBridgePath, "/bridge") must carry that Origin. Only GET and HEAD of the exact paths given are
// answered. The rules and their status codes: app/web/request_rules.h.
//
// The page connection: one at a time. A second page that connects while one is open (another tab,
// a second window) is sent ServerOptions::elsewhereMessage and closed with the close code 1008
// (policy violation); the first keeps working. Messages are whole WebSocket text messages; the
// server does not look into them. A page message larger than maxMessageBytes, or a binary one,
// closes that connection (close codes 1009 and 1003).
//
// Threads: the io_context must be run by one thread. Every member, the constructor and the
// destructor included, runs on that thread, or while the io_context is not running; the events
// run on that thread too. An event may call back into the server (SendToPage, Close).
//
// Time limits: an HTTP request must arrive whole, and its answer be taken, within
// requestTimeout; a kept-alive connection that stays idle that long is closed. A WebSocket
// handshake or closing handshake has the same limit. A page connection that answers no ping for
// a minute is closed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "app/web/page_files.h"

namespace zel::web {

namespace detail {
class ServerState;
}

struct ServerOptions {
    std::uint16_t port = 0;  // 0: the system picks a free one
    // Served at their exact paths (a file at kBridgePath is not); views that must outlive the server.
    std::vector<PageFile> files;
    std::size_t maxMessageBytes = 64 * 1024;  // the largest page-to-host message accepted
    std::string elsewhereMessage;             // sent to a second page connection before it is closed
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
    // The access token of the first address: empty makes a fresh one from the system's random
    // source (the program's case); tests may give one (32 lowercase hex digits).
    std::string token;
};

class CWebServer {
public:
    // All on the io_context's thread. None of them runs after Close().
    struct Events {
        std::function<void()> pageConnected;                // the one page connection is open
        std::function<void(std::string text)> pageMessage;  // one text message from it
        std::function<void()> pageGone;  // it closed (tab closed, reload, error): once per connection
    };

    CWebServer(boost::asio::io_context& io, ServerOptions options, Events events);
    // Closes (see Close). Handlers still queued in the io_context are safe to run afterwards.
    ~CWebServer();
    CWebServer(const CWebServer&) = delete;
    CWebServer& operator=(const CWebServer&) = delete;

    // Makes the token (unless given) and the session secret, binds 127.0.0.1:port (never another
    // address) and starts accepting. False with the reason in `error`: the port is in use or not
    // allowed, the system's random source failed, a given token is not 32 lowercase hex digits,
    // Listen was already called.
    bool Listen(std::string& error);

    // The port listened on (the one the system picked for port 0); 0 before Listen succeeded and
    // after Close.
    std::uint16_t Port() const;
    // The address and port listened on; the default endpoint when not listening.
    boost::asio::ip::tcp::endpoint Endpoint() const;
    // "http://127.0.0.1:<port>/?token=<token>": the first address, the only one that carries the
    // token. Empty before Listen succeeded.
    std::string FirstAddress() const;

    // Sends one text message to the page connection: queued, and written one at a time in order.
    // Does nothing when no page is connected. A message that cannot be written closes the
    // connection (pageGone follows).
    void SendToPage(std::string text);
    bool HasPage() const;

    // Stops accepting and closes every connection, the page's among them (without pageGone);
    // from then on no event runs. The io_context then runs out of this server's work. Calling it
    // again does nothing.
    void Close();

private:
    std::shared_ptr<detail::ServerState> m_state;
};

}  // namespace zel::web
