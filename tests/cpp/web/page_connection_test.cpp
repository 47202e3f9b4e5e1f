// The page's WebSocket: one page connection at a time, messages both ways, what ends it, and who
// may open it at all.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "web/support/loopback_client.h"
#include "web/support/server_fixture.h"
#include "web/support/test_site.h"

namespace zel::web::test {
namespace {

// WebSocket close codes from RFC 6455: policy violation, message too big, and unsupported data.
constexpr unsigned kPolicyViolation = 1008;
constexpr unsigned kTooBig = 1009;
constexpr unsigned kUnacceptableData = 1003;

class PageConnectionTest : public WebServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartServer());
        m_cookie = SignIn();
        ASSERT_FALSE(m_cookie.empty());
    }

    // The Host, Origin and cookie the site's own page sends in its upgrade request.
    PageClient::Handshake FromThePage() const { return {Host(), Origin(), m_cookie}; }

    bool HasPage() { return OnIo([this] { return m_server->HasPage(); }); }
    void SendToPage(std::string text) {
        OnIo([this, &text] { m_server->SendToPage(std::move(text)); });
    }

    std::string m_cookie;
};

TEST_F(PageConnectionTest, MessagesGoBothWaysWholeAndInOrder) {
    SendToPage("before any page");  // dropped: nobody to send it to
    EXPECT_FALSE(HasPage());
    // The host greets the page as soon as it connects.
    m_onPageConnected = [this] { m_server->SendToPage("welcome"); };

    PageClient page;
    ASSERT_EQ(page.Open(Port(), FromThePage()), 101u);
    // The first event, "connected", fires before the page reads, so the greeting set above is
    // already on its way.
    ASSERT_TRUE(m_events.WaitForCount(1));
    EXPECT_TRUE(HasPage());
    EXPECT_EQ(page.Read(), "welcome");

    // A text frame from the page shows up as an event "message:" followed by its text.
    ASSERT_TRUE(page.Write(R"({"type":"hello"})"));
    ASSERT_TRUE(m_events.WaitForCount(2));
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{"connected", R"(message:{"type":"hello"})"}));

    // A whole project is one message of many megabytes; those queued behind it wait their turn.
    const std::string project(16 * 1024 * 1024, 'p');
    // All three sends are queued in one call. The page must read them in order, with the 16 MiB
    // message arriving whole between the other two.
    OnIo([&] {
        m_server->SendToPage("first");
        m_server->SendToPage(project);
        m_server->SendToPage("last");
    });
    EXPECT_EQ(page.Read(), "first");
    const std::optional<std::string> big = page.Read();
    ASSERT_TRUE(big);
    EXPECT_TRUE(*big == project) << big->size() << " bytes";
    EXPECT_EQ(page.Read(), "last");
}

TEST_F(PageConnectionTest, ASecondPageIsToldItIsOpenElsewhereAndTheFirstGoesOn) {
    PageClient first;
    ASSERT_EQ(first.Open(Port(), FromThePage()), 101u);
    ASSERT_TRUE(m_events.WaitForCount(1));

    PageClient second;
    ASSERT_EQ(second.Open(Port(), FromThePage()), 101u);
    // The second page is upgraded with 101, then gets kElsewhere and a close with 1008. It adds no
    // event, and the first page's traffic goes on both ways.
    EXPECT_EQ(second.Read(), kElsewhere);
    EXPECT_EQ(second.Read(), std::nullopt);
    EXPECT_EQ(second.CloseCode(), kPolicyViolation);

    ASSERT_TRUE(first.Write("still here"));
    ASSERT_TRUE(m_events.WaitForCount(2));
    SendToPage("to the first");
    EXPECT_EQ(first.Read(), "to the first");
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{"connected", "message:still here"}));
}

TEST_F(PageConnectionTest, OnceThePageLeftAnotherMayConnect) {
    {
        PageClient closing;
        ASSERT_EQ(closing.Open(Port(), FromThePage()), 101u);
        ASSERT_TRUE(m_events.WaitForCount(1));
        // A closing handshake from the page produces a "gone" event, shown by the count reaching
        // 2.
        EXPECT_TRUE(closing.Close());
        ASSERT_TRUE(m_events.WaitForCount(2));
    }
    {
        PageClient vanishing;  // ends without a closing handshake when it goes out of scope
        ASSERT_EQ(vanishing.Open(Port(), FromThePage()), 101u);
        ASSERT_TRUE(m_events.WaitForCount(3));
    }
    // The page that ended without a closing handshake still produces exactly one "gone", which
    // makes 4 events before a third page is allowed.
    ASSERT_TRUE(m_events.WaitForCount(4));
    PageClient third;
    ASSERT_EQ(third.Open(Port(), FromThePage()), 101u);
    ASSERT_TRUE(m_events.WaitForCount(5));
    SendToPage("welcome");
    EXPECT_EQ(third.Read(), "welcome");
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{"connected", "gone", "connected", "gone", "connected"}));
}

TEST_F(PageConnectionTest, AMessagePastTheLimitOrABinaryOneEndsTheConnectionOnce) {
    // The limit comes from DefaultOptions. A text message of exactly that size is accepted, one
    // byte more closes the connection with 1009, and a binary frame closes it with 1003.
    const std::size_t limit = DefaultOptions().maxMessageBytes;
    struct Case {
        const char* name;
        std::string message;
        bool binary;
        unsigned closeCode;  // 0: accepted
    };
    const Case cases[] = {
        {"exactly the limit", std::string(limit, 'a'), false, 0},
        {"one byte past the limit", std::string(limit + 1, 'b'), false, kTooBig},
        {"binary", "\x01\x02", true, kUnacceptableData},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        PageClient page;
        ASSERT_EQ(page.Open(Port(), FromThePage()), 101u) << c.name;
        expected.push_back("connected");
        ASSERT_TRUE(page.Write(c.message, c.binary)) << c.name;
        if (c.closeCode == 0) {
            expected.push_back("message:" + c.message);
            ASSERT_TRUE(m_events.WaitForCount(expected.size())) << c.name;
            EXPECT_TRUE(page.Close()) << c.name;
        } else {
            // Once the server has closed, Read returns nullopt and CloseCode gives the code the
            // server sent.
            EXPECT_EQ(page.Read(), std::nullopt) << c.name;
            EXPECT_EQ(page.CloseCode(), c.closeCode) << c.name;
        }
        // Each case ends with one "gone", whether the page or the server closed the connection.
        expected.push_back("gone");
        ASSERT_TRUE(m_events.WaitForCount(expected.size())) << c.name;
    }
    // A page connecting after them shows that no second "gone" came from any of them.
    PageClient last;
    ASSERT_EQ(last.Open(Port(), FromThePage()), 101u);
    expected.push_back("connected");
    ASSERT_TRUE(m_events.WaitForCount(expected.size()));
    EXPECT_EQ(m_events.Events(), expected);
}

TEST_F(PageConnectionTest, OnlyThePageOfThisSiteMayOpenTheConnection) {
    const std::string port = std::to_string(Port());
    const std::string& cookie = m_cookie;
    struct Case {
        const char* name;
        PageClient::Handshake handshake;
        unsigned status;
    };
    // A refused handshake gets an HTTP status instead of 101: 403 for a missing or wrong Origin or
    // cookie, 421 for a Host other than the server's own, and 404 for the path "/" given as the
    // fourth field.
    const Case cases[] = {
        {"no Origin", {Host(), std::nullopt, cookie}, 403},
        {"a foreign Origin", {Host(), "http://attacker.example", cookie}, 403},
        {"the Origin of another port", {Host(), "http://127.0.0.1:1", cookie}, 403},
        {"no cookie", {Host(), Origin(), std::nullopt}, 403},
        {"a wrong cookie", {Host(), Origin(), "zel-segview-" + port + "=00000000000000000000000000000000"}, 403},
        {"a localhost Host", {"localhost:" + port, Origin(), cookie}, 421},
        {"a foreign Host", {"attacker.example:" + port, Origin(), cookie}, 421},
        {"another path", {Host(), Origin(), cookie, "/"}, 404},
    };
    for (const Case& c : cases) {
        PageClient page;
        EXPECT_EQ(page.Open(Port(), c.handshake), c.status) << c.name;
    }
    // No refused attempt may leave a page connection or record any event.
    EXPECT_FALSE(HasPage());
    EXPECT_TRUE(m_events.Events().empty());
}

TEST_F(PageConnectionTest, AnEventMayCloseTheServer) {
    // The message handler closes the server from inside the event itself.
    m_onPageMessage = [this](const std::string& text) {
        if (text == "quit") m_server->Close();
    };
    PageClient page;
    ASSERT_EQ(page.Open(Port(), FromThePage()), 101u);
    ASSERT_TRUE(page.Write("quit"));
    // The page sees its connection end, and the event list gains no "gone" after the Close.
    EXPECT_EQ(page.Read(), std::nullopt);
    StopServer();
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{"connected", "message:quit"}));
}

}  // namespace
}  // namespace zel::web::test
