#pragma once
// The simulator's command log (control commands "log I on|off", "log? I") as byte strings, and
// command payloads as the log writes them.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "link/hex_text.h"
#include "sim/support/test_link.h"

namespace zel::testing {

// A payload as the log writes it.
inline std::string LogLine(const std::vector<std::uint8_t>& payload) { return link::HexText(payload); }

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
    link::ParseHexBytes(line, bytes);
    return bytes;
}

}  // namespace zel::testing
