#include "app/project/project_text.h"

#include <cstdint>

namespace zel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The number of bytes of the well-formed sequence at `at`, or 0 with `consumed` set to the bytes
// of its longest valid beginning (at least one): what a browser's UTF-8 decoder replaces by one
// U+FFFD ("maximal subpart"), so a file reads here exactly as it reads in the page.
std::size_t SequenceAt(std::string_view bytes, std::size_t at, std::size_t& consumed) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t first = byte(at);
    consumed = 1;
    if (first < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) lower = 0xA0;  // no overlong forms
        if (first == 0xED) upper = 0x9F;  // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) lower = 0x90;
        if (first == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= bytes.size()) return 0;
        const std::uint8_t next = byte(at + i);
        if (next < lower || next > upper) return 0;
        lower = 0x80;
        upper = 0xBF;
        consumed = i + 1;
    }
    return length;
}

}  // namespace

std::string ProjectText(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t consumed = 0;
        if (const std::size_t length = SequenceAt(bytes, at, consumed); length != 0) {
            text.append(bytes.substr(at, length));
            at += length;
        } else {
            text.append(kReplacement);
            at += consumed;
        }
    }
    return text;
}

}  // namespace zel
