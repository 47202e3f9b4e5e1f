/*
 * Maps res: URIs to the page's three carried resources and builds the URI the view loads first.
 * FindPageResource strips the scheme and any fragment, then takes the id from the fragment, or
 * else from the last path segment, and looks it up in kResources. When the fragment holds the id,
 * a non-empty segment before it must match the entry's type, compared without letter case. PageUri
 * builds the matching URI from the program's path, with the HTML id as its last segment.
 */
#include "app/page_files/page_resources.h"

#include <charconv>

#include "platform/file_uri.h"

namespace zel {
namespace {

// Pairs a resource with the type name a res: URI may put before its fragment.
struct Entry {
    PageResource resource;
    std::string_view type;  // the resource type as res: URIs may name it
};

constexpr Entry kResources[] = {
    {{IDR_HTML_PAGE, "index.html", "text/html"}, "23"},
    {{IDR_CSS_PAGE, "style.css", "text/css"}, "CSS"},
    {{IDR_JS_PAGE, "main.js", "text/javascript"}, "JS"},
};

// The whole text must be digits: "1008" gives 1008, while "1008x" fails because from_chars stops
// before the x. A signed or empty text fails, and so does a value past unsigned's range.
std::optional<unsigned> ParseId(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    return value;
}

// Folds only A to Z, so any other byte must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<PageResource> FindPageResource(std::string_view uri) {
    constexpr std::string_view kScheme = "res:";
    // The scheme ignores letter case, so "RES:/JS/#1009" is accepted.
    if (uri.size() < kScheme.size() || !EqualsIgnoreCase(uri.substr(0, kScheme.size()), kScheme)) {
        return {};
    }
    std::string_view rest = uri.substr(kScheme.size());
    std::string_view fragment;
    // The fragment is split off before trailing slashes are trimmed, so the slash in "CSS/#" is
    // trimmed from the path part.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const auto slash = rest.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? rest : rest.substr(slash + 1);

    std::optional<unsigned> id;
    std::string_view type;
    // With a fragment, only the fragment gives the id, so "res:/1007#x" fails even though its
    // segment is a number.
    if (!fragment.empty()) {
        id = ParseId(fragment);
        type = last;  // "res:/CSS/#1008": the folder before the fragment is the type
    } else {
        id = ParseId(last);
    }
    if (!id) return {};
    for (const Entry& entry : kResources) {
        if (entry.resource.id != *id) continue;
        // A known id under the wrong type folder rejects the URI outright rather than searching
        // further.
        if (!fragment.empty() && !type.empty() && !EqualsIgnoreCase(type, entry.type)) return {};
        return entry.resource;
    }
    return {};
}

std::string PageUri(std::string_view programPath) {
    // The program's path goes in percent-encoded (all but letters, digits, "-._~" and "/"), so
    // that a space or "#" in it cannot change what the URI means.
    std::string uri = "res://" + platform::PercentEncode(programPath, "/");
    uri += '/';
    uri += std::to_string(IDR_HTML_PAGE);
    return uri;
}

}  // namespace zel
