/*
 * Parses zelctl's command line: words without a leading "--" are collected in order, and each
 * option takes the next word as its value. Numbers are decimal or 0x-prefixed hex and must fill
 * the whole word and fit 32 bits; hex byte strings are read two digits per byte; --kind is matched
 * exactly against the family table.
 */
#include "ice/zelctl/arguments.h"

#include <charconv>

namespace zel::zelctl {
namespace {

struct FamilyName {
    std::string_view name;
    const TargetFamily* family;
};
// The names --kind accepts; the match is exact and case-sensitive.
constexpr FamilyName kFamilies[] = {{"cortex-m", &kCortexMFamily}, {"8051", &k8051Family}};

}  // namespace

bool ParseNumber(std::string_view text, std::uint32_t& value) {
    // The prefix counts only with something after it: "0x" stays as it is, is read in decimal as
    // "0", stops at 'x' and fails the end check; "0x1F" is read as hex "1F", giving 31.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex) text.remove_prefix(2);
    if (text.empty()) return false;
    // from_chars takes no sign or spaces, and a value above 32 bits ("4294967296") gives
    // result_out_of_range, so both return false.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
    // Empty or odd-length text fails before anything is appended: "ABC" fails, "0aff" gives 0x0A,
    // 0xFF. A bad pair later on returns false with the earlier bytes still appended.
    if (text.empty() || text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return false;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}

// The word after an option is taken as its value even when it starts with "--"; a repeated option
// keeps its last value.
bool ParseArguments(std::span<char* const> arguments, Arguments& parsed, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (!word.starts_with("--")) {
            parsed.words.push_back(word);
            continue;
        }
        if (i + 1 == arguments.size()) {
            error = std::string(word) + " needs a value";
            return false;
        }
        const std::string_view value = arguments[++i];
        if (word == "--adapter") {
            std::uint32_t index = 0;
            if (!ParseNumber(value, index)) {
                error = "--adapter takes an adapter index, not \"" + std::string(value) + "\"";
                return false;
            }
            parsed.adapter = index;
        } else if (word == "--kind") {
            // Cleared first, so a name not found leaves no family from an earlier --kind;
            // familyGiven is set only after a match.
            parsed.family = nullptr;
            for (const FamilyName& family : kFamilies) {
                if (family.name == value) parsed.family = family.family;
            }
            if (parsed.family == nullptr) {
                error = "--kind takes cortex-m or 8051, not \"" + std::string(value) + "\"";
                return false;
            }
            parsed.familyGiven = true;
        } else {
            error = "unknown option " + std::string(word);
            return false;
        }
    }
    return true;
}

}  // namespace zel::zelctl
