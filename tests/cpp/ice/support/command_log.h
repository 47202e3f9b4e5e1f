#pragma once
// The simulator's command log (control commands "log I on|off", "log? I") as byte strings, and
// command payloads as the log writes them.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "sim/support/test_link.h"

namespace zel::testing {

// Upper-case hex, two digits a byte, as the log writes a payload.
inline std::string LogLine(const std::vector<std::uint8_t>& payload) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    for (const std::uint8_t byte : payload) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0xF];
    }
    return line;
}

// The answer of "log? I" as its lines, without the closing "ok".
inline std::vector<std::string> LogLines(const std::string& answer) {
    std::vector<std::string> lines;
    std::istringstream text(answer);
    for (std::string line; std::getline(text, line) && line != "ok";) lines.push_back(line);
    return lines;
}

// One logged line back as bytes.
inline std::vector<std::uint8_t> LogBytes(const std::string& line) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace zel::testing
