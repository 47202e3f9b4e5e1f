// The server's HTTP side on a real loopback socket: the first address, the session cookie, the
// exact Host and Origin, the files, and every refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/web/request_rules.h"
#include "web/support/loopback_client.h"
#include "web/support/server_fixture.h"
#include "web/support/test_site.h"

namespace zel::web::test {
namespace {

namespace http = boost::beast::http;

// Every response carries these, whatever it answers.
void ExpectSecurityFields(const Reply& reply, const std::string& what) {
    // Four fields are compared exactly. Content-Type only has to be present, because its value
    // differs between the files and the refusals.
    EXPECT_EQ(reply[http::field::cache_control], "no-store") << what;
    EXPECT_EQ(reply["X-Content-Type-Options"], "nosniff") << what;
    EXPECT_EQ(reply["Content-Security-Policy"], "frame-ancestors 'none'") << what;
    EXPECT_EQ(reply["Referrer-Policy"], "no-referrer") << what;
    EXPECT_FALSE(reply[http::field::content_type].empty()) << what;
}

// Uppercases byte by byte through unsigned char, since std::toupper on a negative char is
// undefined. It builds the capitalised-token case below.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Every test here starts with a running server and a session cookie from SignIn. SetUp stops the
// test if either step fails.
class HttpRequestsTest : public WebServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartServer());
        m_cookie = SignIn();
        ASSERT_FALSE(m_cookie.empty());
    }

    // The Host and Cookie lines a signed-in browser sends, ready for RawRequest.
    std::vector<std::string> SignedIn() const { return {"Host: " + Host(), "Cookie: " + m_cookie}; }

    std::string m_cookie;  // "zel-segview-<port>=<secret>"
};

TEST_F(HttpRequestsTest, TheFirstAddressHandsOutTheCookieThatOpensThePage) {
    // The first address is the origin followed by "/?token=" and the configured kToken.
    EXPECT_EQ(m_server->FirstAddress(), Origin() + "/?token=" + std::string(kToken));

    const std::optional<Reply> first =
        Exchange(Port(), RawRequest("GET", "/?token=" + std::string(kToken), {"Host: " + Host()}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->result_int(), 200u);
    EXPECT_EQ(first->body(), kHandOutPage) << "a page of the site itself moves on to \"/\"";
    const std::string setCookie((*first)[http::field::set_cookie]);
    const std::string name = "zel-segview-" + std::to_string(Port());
    ASSERT_EQ(setCookie.rfind(name + "=", 0), 0u) << setCookie;
    // The cookie value runs from just after "name=" up to the first ';'. For port 8080 the name
    // "zel-segview-8080" has 16 characters, so the value starts at 17 and takes find(';') - 17
    // characters, which must come to 32.
    const std::string secret = setCookie.substr(name.size() + 1, setCookie.find(';') - name.size() - 1);
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_NE(secret, kToken) << "the cookie is a secret of its own";
    // The exact attribute string keeps the cookie away from scripts and cross-site requests and
    // scopes it to the whole site.
    EXPECT_EQ(setCookie, name + "=" + secret + "; HttpOnly; SameSite=Strict; Path=/");
    // The hand-out page's body must not repeat the token it was opened with.
    EXPECT_EQ(first->body().find(kToken), std::string::npos);
    ExpectSecurityFields(*first, "the first address");

    // The cookie alone, with no token, now opens "/" and returns the page bytes.
    const std::optional<Reply> page = Exchange(Port(), RawRequest("GET", "/", SignedIn()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->result_int(), 200u);
    EXPECT_EQ(page->body(), kPage);
    ExpectSecurityFields(*page, "200");
}

TEST_F(HttpRequestsTest, EveryFileIsServedWholeWithItsContentType) {
    struct Case {
        std::string target;
        std::string_view contentType;
        std::string_view bytes;
    };
    // The cases cover each known file, a query string after a file target (which is still served),
    // and a large file that checks the body arrives complete.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", kPage},
        {"/1008", "text/css; charset=utf-8", kStyle},
        {"/icon.png", "image/png", kIcon},
        {"/1008?v=2", "text/css; charset=utf-8", kStyle},
        {"/big", "application/octet-stream", BigFile()},
    };
    HttpClient client;  // one kept-alive connection for all of them, as a browser does
    ASSERT_TRUE(client.Connect(Port()));
    for (const Case& c : cases) {
        ASSERT_TRUE(client.Send(RawRequest("GET", c.target, SignedIn())));
        const std::optional<Reply> reply = client.Read();
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->result_int(), 200u) << c.target;
        EXPECT_EQ((*reply)[http::field::content_type], c.contentType) << c.target;
        // Comparing with == inside EXPECT_TRUE keeps a failing multi-megabyte body out of the
        // message; only its size is printed.
        EXPECT_TRUE(reply->body() == c.bytes) << c.target << ": " << reply->body().size() << " bytes";
        ExpectSecurityFields(*reply, c.target);
    }
}

TEST_F(HttpRequestsTest, HeadAnswersTheHeaderAloneAndTheConnectionGoesOn) {
    HttpClient client;
    ASSERT_TRUE(client.Connect(Port()));
    ASSERT_TRUE(client.Send(RawRequest("HEAD", "/icon.png", SignedIn())));
    // Read is told the reply answers a HEAD. Content-Length must still give the icon's full size.
    const std::optional<Reply> head = client.Read(/*head=*/true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->result_int(), 200u);
    EXPECT_EQ((*head)[http::field::content_length], std::to_string(kIcon.size()));
    EXPECT_EQ((*head)[http::field::content_type], "image/png");
    // Had the body been sent after all, it would be read here as the next answer's start.
    ASSERT_TRUE(client.Send(RawRequest("GET", "/1008", SignedIn())));
    const std::optional<Reply> next = client.Read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->result_int(), 200u);
    EXPECT_EQ(next->body(), kStyle);
}

TEST_F(HttpRequestsTest, TheSessionCookieCountsAmongOthersAndBesideAForeignOneOfItsName) {
    // The cookie's name is everything before '=', for example "zel-segview-<port>".
    const std::string name = m_cookie.substr(0, m_cookie.find('='));
    // The accepted cases are: ours among unrelated cookies; ours after a same-name cookie with a
    // different value; ours in a second Cookie field; and ours with the page's own Origin.
    const std::vector<std::vector<std::string>> accepted = {
        {"Host: " + Host(), "Cookie: theme=dark; " + m_cookie + "; lang=en"},
        // Another program on 127.0.0.1 may set a cookie of our name; ours still opens the page.
        {"Host: " + Host(), "Cookie: " + name + "=ffffffffffffffffffffffffffffffff; " + m_cookie},
        {"Host: " + Host(), "Cookie: theme=dark", "Cookie: " + m_cookie},
        {"Host: " + Host(), "Cookie: " + m_cookie, "Origin: " + Origin()},
    };
    for (const std::vector<std::string>& fields : accepted) {
        const std::optional<Reply> reply = Exchange(Port(), RawRequest("GET", "/", fields));
        ASSERT_TRUE(reply);
        // fields[1] is the first Cookie line, which tells the cases apart in a failure message.
        EXPECT_EQ(reply->result_int(), 200u) << fields[1];
    }
}

TEST_F(HttpRequestsTest, RefusedRequestsGetTheirStatusAndEchoNothingSecret) {
    const std::string token(kToken);
    const std::string host = "Host: " + Host();
    const std::string cookie = "Cookie: " + m_cookie;
    const std::string port = std::to_string(Port());
    const std::string otherPort = std::to_string(Port() + 1);
    // The secret is the cookie value after '='. Every refused body is searched for it as well as
    // for the token.
    const std::string secret = m_cookie.substr(m_cookie.find('=') + 1);
    struct Case {
        std::string name;
        std::string request;
        unsigned status;
    };
    const Case cases[] = {
        {"no token, no cookie", RawRequest("GET", "/", {host}), 403},
        {"a wrong token", RawRequest("GET", "/?token=ffeeddccbbaa99887766554433221100", {host}), 403},
        {"a shortened token", RawRequest("GET", "/?token=" + token.substr(0, 31), {host}), 403},
        {"a longer token", RawRequest("GET", "/?token=" + token + "0", {host}), 403},
        {"the token in capitals", RawRequest("GET", "/?token=" + Upper(token), {host}), 403},
        {"the token twice", RawRequest("GET", "/?token=" + token + "&token=" + token, {host}), 403},
        {"the token at another path", RawRequest("GET", "/1008?token=" + token, {host}), 403},
        {"a cookie of another value", RawRequest("GET", "/", {host, "Cookie: zel-segview-" + port + "=" + token}), 403},
        {"our secret under another port's name",
         RawRequest("GET", "/", {host, "Cookie: zel-segview-" + otherPort + "=" + secret}), 403},
        {"a localhost Host", RawRequest("GET", "/", {"Host: localhost:" + port, cookie}), 421},
        {"a foreign Host", RawRequest("GET", "/?token=" + token, {"Host: attacker.example:" + port}), 421},
        {"a Host without the port", RawRequest("GET", "/", {"Host: 127.0.0.1", cookie}), 421},
        {"a Host of another port", RawRequest("GET", "/", {"Host: 127.0.0.1:" + otherPort, cookie}), 421},
        {"no Host", RawRequest("GET", "/", {cookie}), 421},
        {"two Host fields", RawRequest("GET", "/", {host, host, cookie}), 421},
        {"a foreign Origin", RawRequest("GET", "/", {host, cookie, "Origin: http://attacker.example"}), 403},
        {"the Origin of another port",
         RawRequest("GET", "/", {host, cookie, "Origin: http://127.0.0.1:" + otherPort}), 403},
        {"the null Origin", RawRequest("GET", "/", {host, cookie, "Origin: null"}), 403},
        {"a POST", RawRequest("POST", "/", {host, cookie, "Content-Length: 0"}), 405},
        {"a PUT with a body", RawRequest("PUT", "/1008", {host, cookie, "Content-Length: 3"}, "abc"), 405},
        {"an OPTIONS", RawRequest("OPTIONS", "/", {host, cookie}), 405},
        {"a GET with a body", RawRequest("GET", "/", {host, cookie, "Content-Length: 3"}, "abc"), 400},
        {"..", RawRequest("GET", "/..", {host, cookie}), 404},
        {"../ before a file", RawRequest("GET", "/../1008", {host, cookie}), 404},
        {"%2e%2e", RawRequest("GET", "/%2e%2e/1008", {host, cookie}), 404},
        {"an encoded slash", RawRequest("GET", "/%2f1008", {host, cookie}), 404},
        {"a double slash", RawRequest("GET", "//1008", {host, cookie}), 404},
        {"a backslash", RawRequest("GET", "/\\1008", {host, cookie}), 404},
        {"an encoded file name", RawRequest("GET", "/%31008", {host, cookie}), 404},
        {"a trailing slash", RawRequest("GET", "/1008/", {host, cookie}), 404},
        {"an unknown path", RawRequest("GET", "/nothing", {host, cookie}), 404},
        {"an absolute target", RawRequest("GET", "http://127.0.0.1:" + port + "/", {host, cookie}), 404},
        {"the bridge without an upgrade", RawRequest("GET", "/bridge", {host, cookie}), 426},
        {"a target too long", RawRequest("GET", "/" + std::string(kMaxTargetBytes, 'a'), {host, cookie}), 414},
        {"a header too large",
         RawRequest("GET", "/", {host, cookie, "X-Filler: " + std::string(kMaxHeaderBytes, 'x')}), 431},
        {"not HTTP", "HELLO\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        // Each case runs on a connection of its own through Exchange.
        const std::optional<Reply> reply = Exchange(Port(), c.request);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->result_int(), c.status) << c.name;
        EXPECT_EQ(reply->body().find(token), std::string::npos) << c.name;
        EXPECT_EQ(reply->body().find(secret), std::string::npos) << c.name;
        // No refusal may hand out a cookie. All refusals share kRefusalContentType, whatever their
        // status.
        EXPECT_EQ((*reply)[http::field::set_cookie], "") << c.name;
        EXPECT_EQ((*reply)[http::field::content_type], kRefusalContentType) << c.name;
        ExpectSecurityFields(*reply, c.name);
    }
}

TEST_F(HttpRequestsTest, AKeptAliveConnectionCarriesRefusalsAndAnswersAlike) {
    HttpClient client;
    ASSERT_TRUE(client.Connect(Port()));
    // A 404 and a 403 in the middle must not end the kept-alive connection: the fourth request on
    // it still gets 200.
    const std::pair<std::string, unsigned> exchanges[] = {
        {RawRequest("GET", "/", SignedIn()), 200},
        {RawRequest("GET", "/nothing", SignedIn()), 404},
        {RawRequest("GET", "/", {"Host: " + Host()}), 403},
        {RawRequest("GET", "/1008", SignedIn()), 200},
    };
    for (const auto& [request, status] : exchanges) {
        ASSERT_TRUE(client.Send(request));
        const std::optional<Reply> reply = client.Read();
        ASSERT_TRUE(reply) << "the connection ended before the answer " << status;
        EXPECT_EQ(reply->result_int(), status);
    }
}

TEST_F(HttpRequestsTest, AConnectionThatCannotGoOnIsClosedAfterItsAnswer) {
    // Each case ends the connection after the answer: an unread GET body, a header line with no
    // colon, and an explicit Connection: close.
    const std::pair<std::string, std::string> endings[] = {
        // The unread body would be taken for the next request.
        {"a body", RawRequest("GET", "/", {"Host: " + Host(), "Cookie: " + m_cookie, "Content-Length: 3"}, "abc")},
        {"a malformed request", "GET / HTTP/1.1\r\nHost " + Host() + "\r\n\r\n"},
        {"Connection: close", RawRequest("GET", "/", {"Host: " + Host(), "Cookie: " + m_cookie, "Connection: close"})},
    };
    for (const auto& [name, request] : endings) {
        HttpClient client;
        ASSERT_TRUE(client.Connect(Port())) << name;
        ASSERT_TRUE(client.Send(request)) << name;
        // The client must first get an answer and only then see the server close.
        ASSERT_TRUE(client.Read()) << name;
        EXPECT_TRUE(client.EndedByServer()) << name;
    }
}

}  // namespace
}  // namespace zel::web::test
