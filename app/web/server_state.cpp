/*
 * Holds what the listener, the HTTP sessions and the page connection share: the acceptor, the
 * pause timer, weak references to live connections and the single page slot. Track records each
 * connection so CloseAll can stop it, and BecomePage and LeavePage claim and free the page slot.
 * Once CloseAll sets `closed`, no page event is reported.
 */
#include "app/web/server_state.h"

#include <utility>

namespace zel::web::detail {

ServerState::ServerState(boost::asio::io_context& context, ServerOptions serverOptions, CWebServer::Events events)
    : io(context),
      acceptor(context),
      acceptPause(context),
      options(std::move(serverOptions)),
      m_events(std::move(events)) {}

void ServerState::Track(const std::shared_ptr<IConnection>& connection) {
    // Dropping expired entries on each Track keeps the list from growing with every connection
    // that has ended.
    std::erase_if(m_connections, [](const std::weak_ptr<IConnection>& known) { return known.expired(); });
    m_connections.push_back(connection);
}

bool ServerState::BecomePage(const std::shared_ptr<PageConnection>& connection) {
    if (closed || !m_page.expired()) return false;
    m_page = connection;
    if (m_events.pageConnected) m_events.pageConnected();
    return true;
}

void ServerState::ReportPageMessage(std::string text) {
    if (!closed && m_events.pageMessage) m_events.pageMessage(std::move(text));
}

void ServerState::LeavePage(const PageConnection& connection) {
    // Only the holder of the slot frees it, so a refused second page leaving does not end the
    // first.
    if (m_page.lock().get() != &connection) return;
    m_page.reset();
    if (!closed && m_events.pageGone) m_events.pageGone();
}

void ServerState::CloseAll() {
    if (closed) return;
    closed = true;
    // With the slot emptied first, a LeavePage reached through Stop finds no holder and reports
    // nothing.
    m_page.reset();
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    // Stop may end a connection at once: work on a copy of the list.
    const std::vector<std::weak_ptr<IConnection>> connections = std::move(m_connections);
    m_connections.clear();
    for (const std::weak_ptr<IConnection>& known : connections) {
        if (const std::shared_ptr<IConnection> connection = known.lock()) connection->Stop();
    }
}

}  // namespace zel::web::detail
