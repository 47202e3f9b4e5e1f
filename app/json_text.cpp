#include "app/json_text.h"

#include <cstdint>
#include <cstdio>

namespace zel {
namespace {

void AppendEscape(std::string& out, std::uint32_t codeUnit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(codeUnit));
    out += buffer;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t min = 0;
    // Leads C0 and C1 are excluded because they can only form overlong two-byte forms, and leads
    // above F4 would exceed 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; codePoint = lead & 0x1Fu; min = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; codePoint = lead & 0x0Fu; min = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; codePoint = lead & 0x07u; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the text counts as invalid, and no byte past the end is
    // read.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u) return 0;
        codePoint = (codePoint << 6) | (byte(k) & 0x3Fu);
    }
    // `min` catches overlong longer forms: E0 80 80 decodes to 0, below 0x800. UTF-16 surrogate
    // values are rejected too.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string JsonQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '<': case '>': case '&': AppendEscape(out, c); break;
                default:
                    if (c < 0x20 || c == 0x7F) AppendEscape(out, c);
                    else out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = Utf8SequenceLength(text, i, codePoint);
        // Only the one bad byte is replaced, so a valid sequence right after a stray byte is still
        // kept.
        if (length == 0) {
            AppendEscape(out, 0xFFFD);
            ++i;
        } else if (codePoint == 0x2028 || codePoint == 0x2029) {
            AppendEscape(out, codePoint);
            i += length;
        } else {
            // Valid non-ASCII characters are copied as raw UTF-8.
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace zel
