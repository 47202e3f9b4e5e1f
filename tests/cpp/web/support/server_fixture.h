#pragma once
// A CWebServer running on a thread of its own, as the program runs it, with its events written
// down for the test's thread to wait for.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "app/web/web_server.h"

namespace zel::web::test {

// The events in the order they came: "connected", "message:<text>", "gone".
class EventLog {
public:
    void Add(std::string event);
    // Waits (at most kHangGuard) until `count` events have come; false when they did not.
    bool WaitForCount(std::size_t count);
    std::vector<std::string> Events() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

class WebServerTest : public ::testing::Test {
protected:
    // The test token, the test files, the elsewhere message; 64 KiB messages.
    static ServerOptions DefaultOptions();

    // Listens and starts the io thread; use with ASSERT_NO_FATAL_FAILURE.
    void StartServer(ServerOptions options = DefaultOptions());
    // Closes the server on its thread and waits until the io_context ran out of work.
    void StopServer();
    void TearDown() override { StopServer(); }

    // Runs `work` on the io thread and waits for its result.
    template <class Work>
    auto OnIo(Work work) -> decltype(work()) {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        boost::asio::post(m_io, std::move(task));
        return result.get();
    }

    std::uint16_t Port() const { return m_port; }
    std::string Host() const;    // "127.0.0.1:<port>"
    std::string Origin() const;  // "http://127.0.0.1:<port>"
    // Opens the first address and returns the cookie it set ("<name>=<secret>"); empty when it failed.
    std::string SignIn();

    boost::asio::io_context m_io;
    std::unique_ptr<CWebServer> m_server;
    EventLog m_events;
    // Run on the io thread after the event is written down.
    std::function<void()> m_onPageConnected;
    std::function<void(const std::string&)> m_onPageMessage;

private:
    std::thread m_runner;
    std::uint16_t m_port = 0;
};

}  // namespace zel::web::test
