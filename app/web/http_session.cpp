#include "app/web/http_session.h"

#include <string>
#include <utility>

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "app/web/page_connection.h"

namespace zel::web::detail {
namespace {

namespace http = boost::beast::http;
using Parser = http::request_parser<http::empty_body>;

constexpr std::size_t kDrainChunk = 4096;

RequestFacts FactsOf(const Parser& parser) {
    const auto& request = parser.get();
    RequestFacts facts;
    facts.method = request.method_string();
    facts.target = request.target();
    for (const auto& field : request) {
        switch (field.name()) {
            case http::field::host: facts.hosts.push_back(field.value()); break;
            case http::field::origin: facts.origins.push_back(field.value()); break;
            case http::field::cookie: facts.cookies.push_back(field.value()); break;
            default: break;
        }
    }
    facts.hasBody = parser.chunked() || parser.content_length().value_or(0) > 0;
    facts.upgrade = boost::beast::websocket::is_upgrade(request);
    return facts;
}

// Parse failures of the request itself (answered with 400 or 431), apart from a connection that
// ended or timed out (closed without an answer).
bool IsMalformed(const boost::system::error_code& error) {
    return error.category() == http::make_error_code(http::error::bad_target).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

}  // namespace

HttpSession::HttpSession(std::shared_ptr<ServerState> state, boost::asio::ip::tcp::socket socket)
    : m_state(std::move(state)), m_stream(std::move(socket)) {}

void HttpSession::Start() { ReadRequest(); }

void HttpSession::Stop() {
    if (!m_handedOver) m_stream.close();
}

void HttpSession::ReadRequest() {
    m_parser.emplace();
    m_parser->header_limit(kMaxHeaderBytes);
    // Also the time a kept-alive connection may stay idle: a silent or slow client is dropped.
    m_stream.expires_after(m_state->options.requestTimeout);
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                                self->OnRequestHeader(error);
                            });
}

void HttpSession::OnRequestHeader(boost::system::error_code error) {
    if (m_state->closed) return;
    if (error == http::error::header_limit) return Refuse(Verdict::HeaderTooLarge, false);
    if (error) {
        if (IsMalformed(error)) Refuse(Verdict::Malformed, false);
        return;  // gone, timed out or reset: the session ends with its last handler
    }
    const RequestFacts facts = FactsOf(*m_parser);
    // A body is never read: the connection cannot carry another request after it.
    const bool keepAlive = m_parser->get().keep_alive() && !facts.hasBody;
    Answer(m_state->rules->Judge(facts), keepAlive);
}

void HttpSession::Answer(const Judgement& judgement, bool keepAlive) {
    const auto& request = m_parser->get();
    std::string_view contentType = kRefusalContentType;
    std::string_view body;
    switch (judgement.verdict) {
        case Verdict::ServeFile:
            m_response = Response(http::status::ok, request.version());
            contentType = judgement.file->contentType;
            body = judgement.file->bytes;
            break;
        case Verdict::HandOutSession:
            // The token leaves the address bar at once: the page lives at "/" with the cookie.
            m_response = Response(http::status::ok, request.version());
            m_response.set(http::field::set_cookie, m_state->rules->SetCookieField());
            contentType = kHandOutPageType;
            body = kHandOutPage;
            break;
        case Verdict::OpenBridge:
            return OpenBridge();
        default:
            return Refuse(judgement.verdict, keepAlive);
    }
    m_response.set(http::field::content_type, contentType);
    m_response.content_length(body.size());
    // HEAD: the same header, no body.
    if (request.method() != http::verb::head) m_response.body() = {body.data(), body.size()};
    Send(keepAlive);
}

void HttpSession::Refuse(Verdict verdict, bool keepAlive) {
    const Refusal refusal = RefusalFor(verdict);
    const bool parsed = verdict != Verdict::HeaderTooLarge && verdict != Verdict::Malformed;
    const unsigned version = parsed ? m_parser->get().version() : 11u;
    m_response = Response(static_cast<http::status>(refusal.status), version);
    m_response.set(http::field::content_type, kRefusalContentType);
    if (verdict == Verdict::OtherMethod) m_response.set(http::field::allow, "GET, HEAD");
    m_response.content_length(refusal.text.size());
    if (!parsed || m_parser->get().method() != http::verb::head) {
        m_response.body() = {refusal.text.data(), refusal.text.size()};
    }
    Send(keepAlive);
}

void HttpSession::Send(bool keepAlive) {
    for (const HeaderField& field : SecurityHeaderFields()) m_response.set(field.name, field.value);
    m_response.keep_alive(keepAlive);
    m_stream.expires_after(m_state->options.requestTimeout);
    http::async_write(m_stream, m_response,
                      [self = shared_from_this(), keepAlive](boost::system::error_code error, std::size_t) {
                          self->OnSent(error, keepAlive);
                      });
}

void HttpSession::OnSent(boost::system::error_code error, bool keepAlive) {
    if (error || m_state->closed) return;
    if (!keepAlive) {
        boost::system::error_code ignored;
        m_stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        return Drain();
    }
    ReadRequest();
}

void HttpSession::Drain() {
    // Closing with bytes unread would reset the connection, and the client could lose the answer
    // it has not read yet: what it still sends is read and dropped until it closes its side.
    m_buffer.clear();
    m_stream.expires_after(m_state->options.requestTimeout);
    m_stream.async_read_some(m_buffer.prepare(kDrainChunk),
                             [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                                 if (!error && !self->m_state->closed) self->Drain();
                             });
}

void HttpSession::OpenBridge() {
    m_handedOver = true;
    // The page connection keeps its own time limits (the WebSocket's).
    m_stream.expires_never();
    auto page = std::make_shared<PageConnection>(m_state, std::move(m_stream));
    m_state->Track(page);
    page->Accept(m_parser->release());
}

}  // namespace zel::web::detail
