#include "sim/fault.h"

#include <charconv>

namespace zel::sim {
namespace {

bool ParseDecimal(std::string_view text, std::uint32_t max, std::uint32_t& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

}  // namespace

std::string Fault::Text() const {
    switch (kind) {
        case FaultKind::None: return "none";
        case FaultKind::NoReply: return "noreply";
        case FaultKind::Stale: return "stale " + std::to_string(value);
        case FaultKind::Error: return "error " + std::to_string(value);
        case FaultKind::Slow: return "slow " + std::to_string(value);
        case FaultKind::Short: return hasValue ? "short " + std::to_string(value) : "short";
    }
    return "?";
}

bool ParseFault(std::string_view text, Fault& fault, std::string& error) {
    const std::size_t space = text.find(' ');
    const std::string_view name = text.substr(0, space);
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    Fault parsed;
    struct Row {
        const char* name;
        FaultKind kind;
        bool argumentNeeded;
        bool argumentAllowed;
        std::uint32_t max;
    };
    static constexpr Row kRows[] = {
        {"none", FaultKind::None, false, false, 0},
        {"noreply", FaultKind::NoReply, false, false, 0},
        {"stale", FaultKind::Stale, true, true, kMaxStalePackets},
        {"error", FaultKind::Error, true, true, 0xFFFFFFFF},
        {"slow", FaultKind::Slow, true, true, kMaxSlowMs},
        {"short", FaultKind::Short, false, true, 1024},
    };
    for (const Row& row : kRows) {
        if (name != row.name) continue;
        parsed.kind = row.kind;
        if (argument.empty()) {
            if (row.argumentNeeded) {
                error = std::string("fault ") + row.name + " needs a number";
                return false;
            }
        } else if (!row.argumentAllowed || !ParseDecimal(argument, row.max, parsed.value)) {
            error = "bad argument for fault " + std::string(row.name) + ": \"" +
                    std::string(argument) + "\"";
            return false;
        } else {
            parsed.hasValue = true;
        }
        fault = parsed;
        return true;
    }
    error = "unknown fault: \"" + std::string(name) + "\" (none, noreply, stale N, error CODE, " +
            "slow MS, short [N])";
    return false;
}

}  // namespace zel::sim
