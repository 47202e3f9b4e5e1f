#pragma once
// The simulator's command log as short lines, one a target command, so that a test can state a
// whole sequence readably:
//   "A2 1000 400 3300 1"   connection configuration: clock, kind (hex), level, flag
//   "F0"  "D2"  "D3"       liveness, stop, free run
//   "E2 5 4 0"             reset: kind, mode, value
//   "A3 200"               device ID word (index in hex)
//   "B9 E000ED00"          one target word
//   "R 400BB020 48"        a block read: address, length
//   "W 200000FB FF"        a write (block or streamed): address, the bytes in hex
// The adapter's own commands (firmware information, its registers and flash, the error query)
// are left out.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ice/support/command_log.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "link/hex_text.h"

namespace zel::testing {

inline std::string SummariseCommand(const std::vector<std::uint8_t>& payload) {
    if (payload.size() < 4) return "?";
    const auto field = [&](std::size_t offset) {
        return offset + 4 <= payload.size() ? link::LoadU32(payload, offset) : 0u;
    };
    char line[96];
    switch (field(0)) {
        case link::kCmdSetConnectConfig:
            std::snprintf(line, sizeof line, "A2 %u %X %u %u", field(4), field(8), field(12), field(16));
            return line;
        case link::kCmdReadDeviceId:
            std::snprintf(line, sizeof line, "A3 %X", field(4));
            return line;
        case link::kCmdTargetBatch:
            std::snprintf(line, sizeof line, "B9 %08X", field(8));
            return line;
        case link::kCmdReadBlock:
            std::snprintf(line, sizeof line, "R %08X %u", field(4), field(8));
            return line;
        case link::kCmdWriteBlock:
        case link::kCmdStreamWrite: {
            const std::uint32_t length = field(8);
            const std::size_t end = std::min<std::size_t>(payload.size(), 12 + length);
            std::snprintf(line, sizeof line, "W %08X ", field(4));
            return line + link::HexText(std::span(payload).subspan(12, end - 12));
        }
        case link::kCmdMcuReset:
            std::snprintf(line, sizeof line, "E2 %u %u %u", field(4), field(8), field(12));
            return line;
        case link::kCmdMcuStopRun: return "D2";
        case link::kCmdMcuFreeRun: return "D3";
        case link::kCmdIsTargetAlive: return "F0";
        default:
            return "";
    }
}

// The answer of "log? I" as summaries of its target commands.
inline std::vector<std::string> SummariseTargetCommands(const std::string& logAnswer) {
    std::vector<std::string> summaries;
    for (const std::string& line : LogLines(logAnswer)) {
        std::string summary = SummariseCommand(LogBytes(line));
        if (!summary.empty()) summaries.push_back(std::move(summary));
    }
    return summaries;
}

}  // namespace zel::testing
