#pragma once
// What the browser window's server allows, as pure functions with no I/O: which requests it
// answers and how, so that each rule can be judged on its own and the server only carries out
// the verdict.
//
// The site lives at exactly one place, http://127.0.0.1:<port>. A request is answered only when
//  - it names that place in exactly one Host header (a page of another name that resolves to
//    127.0.0.1, DNS rebinding, is refused, and so is "localhost"),
//  - it carries no Origin, or exactly that place's origin (a foreign page may send requests but
//    never reads the answer; this refuses them before they have any effect),
//  - it is a GET or a HEAD without a body, and its target is not longer than kMaxTargetBytes,
//  - it is the first address (path "/" with the access token in its query), which hands out the
//    session cookie, or it carries that cookie.
// Paths are compared byte for byte with the served files' paths: nothing is decoded or
// normalised, so "..", "%2e%2e", "//", "%2f" or backslashes name no file.
// The page's WebSocket (kBridgePath) also requires the Origin header and an upgrade.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/web/page_files.h"

namespace zel::web {

inline constexpr std::string_view kBridgePath = "/bridge";  // the page's WebSocket
inline constexpr std::string_view kTokenParameter = "token";
inline constexpr std::size_t kMaxTargetBytes = 2048;
inline constexpr std::uint32_t kMaxHeaderBytes = 8 * 1024;  // request line and header fields together

// Whether two secrets are equal, in a time that depends on the length of `expected` only: every
// byte is compared, whatever differs first, so the answer time tells nothing of how much of a
// guess was right.
bool SameSecret(std::string_view expected, std::string_view given);

// A request target cut at its first '?': the path before, the query after (without the '?').
struct TargetParts {
    std::string_view path;
    std::string_view query;
};
TargetParts SplitTarget(std::string_view target);

// The values of every `name=value` pair of `query` (pairs separated by '&'; a bare `name` counts
// as an empty value), in order, undecoded.
std::vector<std::string_view> QueryValues(std::string_view query, std::string_view name);

// The values of every cookie called `name` in the Cookie header fields given ("a=1; b=2"), in
// order. A browser may send a cookie of that name set by another program on 127.0.0.1 (cookies
// do not keep ports apart) beside ours, so every one is looked at.
std::vector<std::string_view> CookieValues(std::span<const std::string_view> cookieFields, std::string_view name);

// The first of `files` served at exactly `path`; nullptr when none is.
const PageFile* FindFile(std::span<const PageFile> files, std::string_view path);

// The header fields every response carries, whatever it answers.
struct HeaderField {
    std::string_view name;
    std::string_view value;
};
std::span<const HeaderField> SecurityHeaderFields();

// What the first address answers with its cookie: a page that moves on to "/" at once. Not a
// redirect: a browser that came from a local file (the program's forwarding page) counts a
// redirect's next request as coming from that file, another site, and leaves a SameSite=Strict
// cookie out of it; the next request of this page comes from the site itself.
inline constexpr std::string_view kHandOutPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0;url=/\">"
    "<title>ZelTool - SegView</title></head><body></body></html>\n";
inline constexpr std::string_view kHandOutPageType = "text/html; charset=utf-8";

// What the server answers a request with; every refusal is a cause of its own.
enum class Verdict {
    ServeFile,       // 200 with the file (GET), or its header alone (HEAD)
    HandOutSession,  // 200 with kHandOutPage and the session cookie: the first address with the right token
    OpenBridge,      // accept the WebSocket upgrade
    ForeignHost,     // 421: not exactly one Host header naming 127.0.0.1:<port>
    ForeignOrigin,   // 403: an Origin other than this site's, or none on the WebSocket upgrade
    OtherMethod,     // 405: not GET or HEAD
    BodyGiven,       // 400: a GET or HEAD with a body
    TargetTooLong,   // 414: a target longer than kMaxTargetBytes
    NoSession,       // 403: neither the right token nor the session cookie
    NotFound,        // 404: no file at that exact path (or an upgrade elsewhere than kBridgePath)
    NoUpgrade,       // 426: kBridgePath asked for without a WebSocket upgrade
    HeaderTooLarge,  // 431: the header passed kMaxHeaderBytes (found by the parser)
    Malformed,       // 400: not a request the parser understands
};

// A refusal's status code and its short plain-text body. The body never holds anything the
// request sent: the token, the cookie, names and paths are not echoed back.
struct Refusal {
    unsigned status;
    std::string_view text;
};
// For every verdict but ServeFile, HandOutSession and OpenBridge.
Refusal RefusalFor(Verdict verdict);
inline constexpr std::string_view kRefusalContentType = "text/plain; charset=utf-8";

// A request as the rules see it: views into the parsed request.
struct RequestFacts {
    std::string_view method;                // as sent, e.g. "GET"
    std::string_view target;                // as sent, e.g. "/?token=..."
    std::vector<std::string_view> hosts;    // every Host field
    std::vector<std::string_view> origins;  // every Origin field
    std::vector<std::string_view> cookies;  // every Cookie field
    bool hasBody = false;                   // a Content-Length above 0, or a chunked body
    bool upgrade = false;                   // a WebSocket upgrade request
};

struct Judgement {
    Verdict verdict;
    const PageFile* file = nullptr;  // set for ServeFile
};

// The rules of one running server: its port, its two secrets and its files.
class SiteRules {
public:
    // `token` and `sessionSecret` must be well-formed secrets (IsSecretForm); the files' views
    // must outlive the rules.
    SiteRules(std::uint16_t port, std::string token, std::string sessionSecret, std::vector<PageFile> files);

    Judgement Judge(const RequestFacts& request) const;

    // "127.0.0.1:<port>", the only Host answered.
    const std::string& Host() const { return m_host; }
    // "http://127.0.0.1:<port>", the only Origin answered.
    const std::string& Origin() const { return m_origin; }
    // "zel-segview-<port>": two programs on one host keep their cookies apart.
    const std::string& CookieName() const { return m_cookieName; }
    // "<cookie name>=<session secret>; HttpOnly; SameSite=Strict; Path=/".
    std::string SetCookieField() const;
    // "http://127.0.0.1:<port>/?token=<token>", the one address that carries the token.
    std::string FirstAddress() const;

private:
    bool HasSession(const RequestFacts& request) const;

    std::string m_host;
    std::string m_origin;
    std::string m_cookieName;
    std::string m_token;
    std::string m_sessionSecret;
    std::vector<PageFile> m_files;
};

}  // namespace zel::web
