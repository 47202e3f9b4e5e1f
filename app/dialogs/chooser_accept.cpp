/*
 * Splits an accept attribute at commas, trims each token and keeps only extension and media-type
 * tokens. An extension becomes a case-insensitive glob and a media type is kept as written, and
 * each kept token adds its shown form to a comma-joined label. The helpers in the anonymous
 * namespace are used only by ParseChooserAccept.
 */
#include "app/dialogs/chooser_accept.h"

#include <cctype>

namespace zel {
namespace {

// Narrows the view at both ends, so an all-blank token becomes empty and both checks later reject
// it; the casts keep bytes above 127 from reaching isspace as negative values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
    return text;
}

// Characters that mean something in a glob are written inside brackets, letters as both cases.
std::string CaseInsensitiveGlob(std::string_view extension) {
    // "zlp" gives "*.[zZ][lL][pP]" and a literal '?' gives "[?]"; any other character, such as
    // '.', is copied as it is.
    std::string glob = "*.";
    for (const char c : extension) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u) != 0) {
            glob += '[';
            glob += static_cast<char>(std::tolower(u));
            glob += static_cast<char>(std::toupper(u));
            glob += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
            glob += '[';
            glob += c;
            glob += ']';
        } else {
            glob += c;
        }
    }
    return glob;
}

// A lone "." fails the size check; ".tar.gz" passes and becomes a glob for the whole "tar.gz"
// suffix.
bool IsExtension(std::string_view token) {
    return token.size() > 1 && token.front() == '.' && token.find('/') == std::string_view::npos;
}

bool IsMimeType(std::string_view token) {
    const auto slash = token.find('/');
    return slash != std::string_view::npos && slash > 0 && slash + 1 < token.size() &&
           token.find('/', slash + 1) == std::string_view::npos;
}

}  // namespace

ChooserAccept ParseChooserAccept(std::string_view accept) {
    ChooserAccept result;
    while (!accept.empty()) {
        const auto comma = accept.find(',');
        const std::string_view token = Trim(accept.substr(0, comma));
        // With no comma left, or only a trailing one, the rest becomes empty and the loop ends
        // after this token.
        accept = comma == std::string_view::npos ? std::string_view() : accept.substr(comma + 1);
        std::string shown;
        if (IsExtension(token)) {
            result.patterns.push_back(CaseInsensitiveGlob(token.substr(1)));
            // Built by append: GCC 12 at -O3 misreads "*" + token as an overlapping copy.
            shown = std::string(1, '*').append(token);
        } else if (IsMimeType(token)) {
            result.mimeTypes.emplace_back(token);
            shown = std::string(token);
        } else {
            // Rejected tokens add nothing, so ", ,.zlp" gives the label "*.zlp" with no leading
            // separator.
            continue;
        }
        if (!result.label.empty()) result.label += ", ";
        result.label += shown;
    }
    return result;
}

}  // namespace zel
