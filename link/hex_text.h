#pragma once
// Numbers and bytes as text, the way our programs' command lines write them (zelctl's arguments,
// the simulator's control channel and its command log): a number is decimal digits, or 0x and hex
// digits, and fits 32 bits; bytes are two hex digits each, either case.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::link {

// False for anything else than such a number (a sign, a space, too many digits).
bool ParseNumber(std::string_view text, std::uint32_t& value);

// A number in hex digits alone, with or without 0x (an adapter ID as `zelctl` and `list` show it:
// 1a2b3c4d); false for anything else or more than 32 bits.
bool ParseHexNumber(std::string_view text, std::uint32_t& value);

// Appends the bytes `text` spells to `bytes`; false (and `bytes` as it was) for an odd number of
// digits or a character that is not one. The empty text spells no bytes.
bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& bytes);

// The bytes as upper-case hex digits, two a byte, nothing between.
std::string HexText(std::span<const std::uint8_t> bytes);

// Text a message quotes from its user (an argument, a command): control characters, the
// backslash and bytes outside ASCII are shown as \xNN, so that a NUL, a line feed or an escape
// sequence in it cannot break the message's lines or reach the terminal as a command.
std::string Printable(std::string_view text);

}  // namespace zel::link
