/*
 * Carries out the site's rules: small helpers cut targets, queries and Cookie fields into views
 * without copying or decoding, and SiteRules::Judge applies the checks in a fixed order: host,
 * origin, method, body, target length, then the token or the session cookie, then the path. A
 * request from the wrong host or origin is refused before its token or cookie is looked at. The
 * token on "/" is tried before the cookie, so the first address works without a cookie. Returned
 * views point into the caller's strings and stay valid only while those do.
 */
#include "app/web/request_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zel::web {
namespace {

constexpr std::string_view kLoopbackAddress = "127.0.0.1";
constexpr std::string_view kCookiePrefix = "zel-segview-";

// The optional whitespace around a cookie pair.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Calls `pair(key, value)` for every `key=value` piece of `text` cut at `separator`.
template <class Pair>
void ForEachPair(std::string_view text, char separator, Pair pair) {
    // The key ends at the first '=', so "t=a=b" gives ("t", "a=b"); a piece without '=' gives an
    // empty value, and empty pieces (as in "a&&b") are passed as empty keys.
    while (true) {
        const std::size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            pair(piece, std::string_view());
        } else {
            pair(piece.substr(0, equals), piece.substr(equals + 1));
        }
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

bool SameSecret(std::string_view expected, std::string_view given) {
    // A length mismatch sets a bit at once, but the loop still runs over all of expected, reading
    // 0 past the end of a shorter given; e.g. expected "ab" and given "a" leave difference at 1.
    unsigned difference = expected.size() == given.size() ? 0u : 1u;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const unsigned mine = static_cast<unsigned char>(expected[i]);
        const unsigned theirs = i < given.size() ? static_cast<unsigned char>(given[i]) : 0u;
        difference |= mine ^ theirs;
    }
    return difference == 0;
}

TargetParts SplitTarget(std::string_view target) {
    // Only the first '?' splits: "/?a=1?b" gives path "/" and query "a=1?b"; with no '?' the query
    // is empty.
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return {target, {}};
    return {target.substr(0, mark), target.substr(mark + 1)};
}

std::vector<std::string_view> QueryValues(std::string_view query, std::string_view name) {
    std::vector<std::string_view> values;
    ForEachPair(query, '&', [&](std::string_view key, std::string_view value) {
        if (key == name) values.push_back(value);
    });
    return values;
}

std::vector<std::string_view> CookieValues(std::span<const std::string_view> cookieFields, std::string_view name) {
    std::vector<std::string_view> values;
    for (const std::string_view field : cookieFields) {
        ForEachPair(field, ';', [&](std::string_view key, std::string_view value) {
            // Name and value are trimmed of spaces and tabs, since browsers put a space after each
            // ';'; the name is compared exactly, case included.
            if (TrimSpaces(key) == name) values.push_back(TrimSpaces(value));
        });
    }
    return values;
}

const PageFile* FindFile(std::span<const PageFile> files, std::string_view path) {
    const auto found =
        std::find_if(files.begin(), files.end(), [&](const PageFile& file) { return file.path == path; });
    // The pointer is into files' storage, so it stays valid only as long as that storage does.
    return found == files.end() ? nullptr : &*found;
}

std::span<const HeaderField> SecurityHeaderFields() {
    static constexpr std::array<HeaderField, 4> kFields = {{
        // The page holds the user's unsaved project: never kept on disk by the browser.
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        // No other site may frame the page and lure clicks onto it.
        {"Content-Security-Policy", "frame-ancestors 'none'"},
        // The first address carries the token: it must not leave in a Referer.
        {"Referrer-Policy", "no-referrer"},
    }};
    return kFields;
}

Refusal RefusalFor(Verdict verdict) {
    switch (verdict) {
        case Verdict::ForeignHost:
            return {421, "This server answers only at the address zel-segview printed or opened.\n"};
        case Verdict::ForeignOrigin:
            return {403, "Requests from other sites are refused.\n"};
        case Verdict::OtherMethod:
            return {405, "Only GET and HEAD are answered here.\n"};
        case Verdict::BodyGiven:
            return {400, "Requests here carry no body.\n"};
        case Verdict::TargetTooLong:
            return {414, "The address is too long.\n"};
        case Verdict::NoSession:
            return {403, "Not allowed. Open the address zel-segview printed or opened for its browser window.\n"};
        case Verdict::NotFound:
            return {404, "Not found.\n"};
        case Verdict::NoUpgrade:
            return {426, "This address takes the page's WebSocket only.\n"};
        case Verdict::HeaderTooLarge:
            return {431, "The request's header is too large.\n"};
        case Verdict::Malformed:
        case Verdict::ServeFile:
        case Verdict::HandOutSession:
        case Verdict::OpenBridge:
            break;
    }
    // Malformed and the three verdicts that are not refusals fall through to this generic 400.
    return {400, "Malformed request.\n"};
}

SiteRules::SiteRules(std::uint16_t port, std::string token, std::string sessionSecret, std::vector<PageFile> files)
    : m_host(std::string(kLoopbackAddress) + ":" + std::to_string(port)),
      m_origin("http://" + m_host),
      m_cookieName(std::string(kCookiePrefix) + std::to_string(port)),
      m_token(std::move(token)),
      m_sessionSecret(std::move(sessionSecret)),
      m_files(std::move(files)) {}

std::string SiteRules::SetCookieField() const {
    // HttpOnly keeps page scripts from reading the secret; SameSite=Strict keeps requests started
    // by other sites from carrying it.
    return m_cookieName + "=" + m_sessionSecret + "; HttpOnly; SameSite=Strict; Path=/";
}

std::string SiteRules::FirstAddress() const {
    return m_origin + "/?" + std::string(kTokenParameter) + "=" + m_token;
}

bool SiteRules::HasSession(const RequestFacts& request) const {
    // Every candidate is compared whole, so a match among them says nothing of the others.
    bool found = false;
    for (const std::string_view value : CookieValues(request.cookies, m_cookieName)) {
        // The call comes first in ||, so short-circuiting never skips a comparison once a match is
        // found.
        found = SameSecret(m_sessionSecret, value) || found;
    }
    return found;
}

Judgement SiteRules::Judge(const RequestFacts& request) const {
    // Zero or two Host fields are refused like a wrong one; the match is exact, so
    // "localhost:<port>" fails.
    if (request.hosts.size() != 1 || request.hosts.front() != m_host) return {Verdict::ForeignHost};
    // Every Origin given must match; none at all passes here, except on the bridge below.
    for (const std::string_view origin : request.origins) {
        if (origin != m_origin) return {Verdict::ForeignOrigin};
    }
    if (request.method != "GET" && request.method != "HEAD") return {Verdict::OtherMethod};
    // hasBody covers chunked bodies and a Content-Length above 0; a Content-Length of 0 passes.
    if (request.hasBody) return {Verdict::BodyGiven};
    if (request.target.size() > kMaxTargetBytes) return {Verdict::TargetTooLong};

    const TargetParts target = SplitTarget(request.target);
    if (target.path == "/") {
        // Only a query that names the token decides here; "/" without one falls through to the
        // cookie check.
        const std::vector<std::string_view> tokens = QueryValues(target.query, kTokenParameter);
        if (!tokens.empty()) {
            // A token given twice is not the first address, whatever the two are.
            const bool right = SameSecret(m_token, tokens.front()) && tokens.size() == 1;
            // The right token on an upgrade still gets NoSession, and a wrong token gets NoSession
            // even beside a valid cookie, since this returns before HasSession.
            return {right && !request.upgrade ? Verdict::HandOutSession : Verdict::NoSession};
        }
    }
    // Past here every request carries a matching session cookie.
    if (!HasSession(request)) return {Verdict::NoSession};

    if (target.path == kBridgePath) {
        if (!request.upgrade) return {Verdict::NoUpgrade};
        // A browser always sends its page's origin with a WebSocket; a request without one did
        // not come from our page.
        if (request.origins.empty()) return {Verdict::ForeignOrigin};
        return {Verdict::OpenBridge};
    }
    // An upgrade anywhere but the bridge path is answered as no file.
    if (request.upgrade) return {Verdict::NotFound};
    // target.path excludes the query, so "/?x=1" serves the file listed at "/".
    const PageFile* file = FindFile(m_files, target.path);
    if (file == nullptr) return {Verdict::NotFound};
    return {Verdict::ServeFile, file};
}

}  // namespace zel::web
