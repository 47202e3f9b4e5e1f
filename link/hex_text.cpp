/*
 * Parses numbers and hex byte strings with std::from_chars, and formats bytes as hex or as escaped
 * text; each parser fails unless from_chars consumes the whole text.
 */
#include "link/hex_text.h"

#include <charconv>

namespace zel::link {

bool ParseNumber(std::string_view text, std::uint32_t& value) {
    // The 0x prefix counts only with a digit after it; a bare "0x" is read as decimal and fails at
    // the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex) text.remove_prefix(2);
    if (text.empty()) return false;
    // from_chars reports out of range for a value above 32 bits and accepts no sign or space, so
    // both fail here.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseHexNumber(std::string_view text, std::uint32_t& value) {
    // Only one prefix is stripped: "0x0x1" leaves "0x1", which stops at the x and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
    if (text.size() % 2 != 0) return false;
    // Collected separately, so that a bad pair leaves `bytes` untouched.
    std::vector<std::uint8_t> parsed;
    parsed.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        // Each pair is parsed from its own two characters, so "1G" or " 1" fails at that pair.
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return false;
        parsed.push_back(static_cast<std::uint8_t>(value));
    }
    bytes.insert(bytes.end(), parsed.begin(), parsed.end());
    return true;
}

std::string HexText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string Printable(std::string_view text) {
    std::string printable;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A line feed becomes \x0A; the backslash is escaped too, so that \x in the output always
        // comes from an escape.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            printable += c;
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            printable += "\\x";
            printable += kHex[byte >> 4];
            printable += kHex[byte & 0x0F];
        }
    }
    return printable;
}

}  // namespace zel::link
