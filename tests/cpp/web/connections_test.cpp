// The server's sockets: where it listens, how long it waits for a client, what a vanishing client
// does to it, and how it ends.

#include <gtest/gtest.h>

#include <string>

#include <boost/asio/ip/address.hpp>

#include "app/web/access_token.h"
#include "web/support/loopback_client.h"
#include "web/support/server_fixture.h"
#include "web/support/test_site.h"

namespace zel::web::test {
namespace {

using ConnectionsTest = WebServerTest;

// Returns what follows the first "token=" in the address, or an empty string when there is none.
// For ".../?token=abc", at points at 't' and at + 6 skips the six characters of "token=", giving
// "abc".
std::string TokenOf(const std::string& firstAddress) {
    const std::size_t at = firstAddress.find("token=");
    return at == std::string::npos ? std::string() : firstAddress.substr(at + 6);
}

TEST_F(ConnectionsTest, ListensOnTheLoopbackAddressAlone) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const boost::asio::ip::tcp::endpoint bound = OnIo([this] { return m_server->Endpoint(); });
    EXPECT_EQ(bound.address(), boost::asio::ip::make_address("127.0.0.1"));
    // A nonzero bound port that equals Port() shows the fixture reports the port that was actually
    // bound, not a requested zero.
    EXPECT_NE(bound.port(), 0);
    EXPECT_EQ(bound.port(), Port());
    // Other addresses of this host reach nothing of it (127.0.0.2 is loopback too, but not bound).
    for (const char* elsewhere : {"127.0.0.2", "::1"}) {
        HttpClient client;
        // The second argument picks the address to dial, and both dials must fail.
        EXPECT_FALSE(client.Connect(Port(), elsewhere)) << elsewhere;
    }
}

TEST_F(ConnectionsTest, AGivenPortIsTakenAndASecondServerThereFailsWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const std::uint16_t port = Port();

    boost::asio::io_context otherIo;
    ServerOptions options = DefaultOptions();
    options.port = port;
    CWebServer second(otherIo, options, {});
    std::string error;
    EXPECT_FALSE(second.Listen(error));
    EXPECT_NE(error.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << error;
    EXPECT_EQ(second.Port(), 0);
    EXPECT_EQ(second.FirstAddress(), "");

    // Free again once the first server closed: the port is taken as given.
    StopServer();
    // Restarting with the very options that failed shows the port is free as soon as the first
    // server has stopped, and that signing in works on it.
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    EXPECT_EQ(Port(), port);
    EXPECT_FALSE(SignIn().empty());
}

TEST_F(ConnectionsTest, WithoutAGivenTokenEachServerMakesAFreshOne) {
    ServerOptions options = DefaultOptions();
    // An empty token makes each server make its own. Two servers built from the same options must
    // each get a well-formed token, and the two tokens must differ.
    options.token.clear();
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    const std::string token = TokenOf(m_server->FirstAddress());
    EXPECT_TRUE(IsSecretForm(token)) << m_server->FirstAddress();

    boost::asio::io_context otherIo;
    CWebServer second(otherIo, options, {});
    std::string error;
    ASSERT_TRUE(second.Listen(error)) << error;
    const std::string otherToken = TokenOf(second.FirstAddress());
    EXPECT_TRUE(IsSecretForm(otherToken)) << second.FirstAddress();
    EXPECT_NE(token, otherToken);

    // The generated token read back from the first address is accepted by the server: the request
    // gets a 200 and a session cookie.
    const std::optional<Reply> reply = Exchange(Port(), RawRequest("GET", "/?token=" + token, {"Host: " + Host()}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result_int(), 200u);
    EXPECT_FALSE((*reply)[boost::beast::http::field::set_cookie].empty());
}

TEST_F(ConnectionsTest, AGivenTokenOfTheWrongFormIsRefused) {
    // The cases are 16 digits, uppercase hex, a 'g', and 34 digits. Each must make Listen fail
    // with an error mentioning "token" and leave Port() at 0.
    for (const char* token : {"0011223344556677", "00112233445566778899AABBCCDDEEFF",
                              "00112233445566778899aabbccddeefg", "00112233445566778899aabbccddeeff00"}) {
        boost::asio::io_context io;
        ServerOptions options = DefaultOptions();
        options.token = token;
        CWebServer server(io, options, {});
        std::string error;
        EXPECT_FALSE(server.Listen(error)) << token;
        EXPECT_NE(error.find("token"), std::string::npos) << error;
        EXPECT_EQ(server.Port(), 0) << token;
    }
}

TEST_F(ConnectionsTest, SilentSlowAndIdleClientsAreDropped) {
    ServerOptions options = DefaultOptions();
    // A 300 ms request timeout keeps the waits short. All three clients below rely on the server
    // to close them within it.
    options.requestTimeout = std::chrono::milliseconds(300);
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    const std::string cookie = SignIn();

    HttpClient silent;
    ASSERT_TRUE(silent.Connect(Port()));
    EXPECT_TRUE(silent.EndedByServer()) << "a client that never sends";

    HttpClient slow;
    ASSERT_TRUE(slow.Connect(Port()));
    // The header is cut off mid-name, so the request never completes.
    ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\nHo"));
    EXPECT_TRUE(slow.EndedByServer()) << "a request that never ends";

    HttpClient idle;
    ASSERT_TRUE(idle.Connect(Port()));
    // A complete request gets its 200 first. Only afterwards is the kept-alive connection left
    // idle until the server drops it.
    ASSERT_TRUE(idle.Send(RawRequest("GET", "/", {"Host: " + Host(), "Cookie: " + cookie})));
    const std::optional<Reply> reply = idle.Read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result_int(), 200u);
    EXPECT_TRUE(idle.EndedByServer()) << "a kept-alive connection left idle";
}

TEST_F(ConnectionsTest, ClientsThatVanishLeaveTheServerWorking) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const std::string cookie = SignIn();
    const std::string host = "Host: " + Host();
    // /big serves BigFile(), so sending this request whole and then aborting makes the client
    // vanish while the server is still writing a large answer.
    const std::string full = RawRequest("GET", "/big", {host, "Cookie: " + cookie});
    const std::string upgrade =
        RawRequest("GET", "/bridge",
                   {host, "Cookie: " + cookie, "Origin: " + Origin(), "Connection: Upgrade", "Upgrade: websocket",
                    "Sec-WebSocket-Version: 13", "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=="});
    // Each entry pairs a label with the bytes sent before Abort: half of the /big request, all of
    // it, and a full WebSocket upgrade request.
    const std::pair<const char*, std::string> leavings[] = {
        {"in the middle of a request", full.substr(0, full.size() / 2)},
        {"while a large answer is written", full},
        {"right after asking for the WebSocket", upgrade},
    };
    for (const auto& [when, sent] : leavings) {
        HttpClient client;
        ASSERT_TRUE(client.Connect(Port())) << when;
        ASSERT_TRUE(client.Send(sent)) << when;
        client.Abort();
    }
    // After all three aborts a fresh request still gets the stylesheet. HasPage() is false, so the
    // aborted upgrade left no page connection behind.
    const std::optional<Reply> reply = Exchange(Port(), RawRequest("GET", "/1008", {host, "Cookie: " + cookie}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result_int(), 200u);
    EXPECT_EQ(reply->body(), kStyle);
    EXPECT_FALSE(OnIo([this] { return m_server->HasPage(); }));
}

TEST_F(ConnectionsTest, CloseEndsEveryConnectionWithoutEventsAndTheIoContextRunsOut) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const std::string cookie = SignIn();
    HttpClient kept;
    ASSERT_TRUE(kept.Connect(Port()));
    ASSERT_TRUE(kept.Send(RawRequest("GET", "/", {"Host: " + Host(), "Cookie: " + cookie})));
    ASSERT_TRUE(kept.Read());
    HttpClient halfway;
    ASSERT_TRUE(halfway.Connect(Port()));
    ASSERT_TRUE(halfway.Send("GET / HTTP/1.1\r\n"));
    PageClient page;
    ASSERT_EQ(page.Open(Port(), {Host(), Origin(), cookie}), 101u);
    // Waiting for the "connected" event ensures the page connection is fully set up before the
    // server is stopped.
    ASSERT_TRUE(m_events.WaitForCount(1));
    const std::uint16_t port = Port();

    StopServer();  // returns once the io thread's run() has

    // A kept-alive connection, a half-sent request and the page connection all end. No new
    // connection is accepted on the old port, and the event list still holds only "connected".
    EXPECT_TRUE(kept.EndedByServer());
    EXPECT_TRUE(halfway.EndedByServer());
    EXPECT_FALSE(page.Read());
    HttpClient later;
    EXPECT_FALSE(later.Connect(port));
    EXPECT_EQ(m_events.Events(), std::vector<std::string>{"connected"}) << "no pageGone after Close";
}

TEST_F(ConnectionsTest, TheServerMayBeDestroyedWhileItsConnectionsStillHaveWorkQueued) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const std::string cookie = SignIn();
    PageClient page;
    ASSERT_EQ(page.Open(Port(), {Host(), Origin(), cookie}), 101u);
    HttpClient halfway;
    ASSERT_TRUE(halfway.Connect(Port()));
    ASSERT_TRUE(halfway.Send("GET / HTTP/1.1\r\n"));
    ASSERT_TRUE(m_events.WaitForCount(1));

    // The connections' handlers run after the server object is gone.
    OnIo([this] { m_server.reset(); });
    // The server object is destroyed before StopServer runs the io context to its end. Both
    // clients must still see their connections end.
    StopServer();

    EXPECT_TRUE(halfway.EndedByServer());
    EXPECT_FALSE(page.Read());
}

}  // namespace
}  // namespace zel::web::test
