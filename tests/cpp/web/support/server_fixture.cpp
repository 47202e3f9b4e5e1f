/*
 * Runs a CWebServer on a thread that calls io_context::run, and records its page events in a
 * mutex-guarded log. The test's thread waits on that log with a bounded wait. StartServer builds
 * the server with callbacks that log each event before calling the test's optional hooks, listens,
 * and only then starts the thread. StopServer posts Close to that thread and joins it once the
 * context runs out of work. SignIn makes a fresh HTTP exchange carrying the token and keeps the
 * cookie it sets.
 */
#include "web/support/server_fixture.h"

#include "web/support/loopback_client.h"
#include "web/support/test_site.h"

namespace zel::web::test {

void EventLog::Add(std::string event) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    m_changed.notify_all();
}

bool EventLog::WaitForCount(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked under the lock before waiting, so events added earlier count. The
    // result is false only when kHangGuard passed with too few events.
    return m_changed.wait_for(lock, kHangGuard, [&] { return m_events.size() >= count; });
}

std::vector<std::string> EventLog::Events() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

ServerOptions WebServerTest::DefaultOptions() {
    ServerOptions options;
    options.files = TestFiles();
    options.elsewhereMessage = std::string(kElsewhere);
    options.token = std::string(kToken);
    return options;
}

void WebServerTest::StartServer(ServerOptions options) {
    CWebServer::Events events;
    events.pageConnected = [this] {
        m_events.Add("connected");
        if (m_onPageConnected) m_onPageConnected();
    };
    events.pageMessage = [this](std::string text) {
        m_events.Add("message:" + text);
        if (m_onPageMessage) m_onPageMessage(text);
    };
    events.pageGone = [this] { m_events.Add("gone"); };
    m_server = std::make_unique<CWebServer>(m_io, std::move(options), std::move(events));
    std::string error;
    ASSERT_TRUE(m_server->Listen(error)) << error;
    m_port = m_server->Port();
    m_io.restart();  // it may have run out of work for a server before
    // The thread starts after Listen, so the port is known before any client connects.
    m_runner = std::thread([this] { m_io.run(); });
}

void WebServerTest::StopServer() {
    if (m_runner.joinable()) {
        // Close is posted so that it runs on the io thread with the server's other work. join then
        // returns once run() has no work left.
        boost::asio::post(m_io, [this] {
            if (m_server) m_server->Close();
        });
        m_runner.join();
    }
    m_server.reset();
}

std::string WebServerTest::Host() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string WebServerTest::Origin() const { return "http://" + Host(); }

std::string WebServerTest::SignIn() {
    const std::optional<Reply> reply =
        Exchange(m_port, RawRequest("GET", "/?token=" + std::string(kToken), {"Host: " + Host()}));
    if (!reply || reply->result_int() != 200 || (*reply)[boost::beast::http::field::set_cookie].empty()) return {};
    const std::string field((*reply)[boost::beast::http::field::set_cookie]);
    // Keeps "name=value" up to the first ';' and drops the attributes, so "a=b; Path=/" gives
    // "a=b".
    return field.substr(0, field.find(';'));
}

}  // namespace zel::web::test
