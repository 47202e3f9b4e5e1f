/*
 * Describes the injectable faults in one table, kRows. Fault::Text prints a fault from it,
 * FaultSyntax builds the help text from it, and ParseFault reads the control channel's words
 * against it, so a new row adds a fault to all three.
 */
#include "sim/fault.h"

#include <charconv>

namespace zel::sim {
namespace {

// Only digits filling the whole text are accepted: "12x" and "+1" fail, as does a value above max
// or one past 32 bits, which from_chars reports as out of range.
bool ParseDecimal(std::string_view text, std::uint32_t max, std::uint32_t& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

// One row per fault, in the order the syntax lists them.
struct Row {
    const char* name;
    FaultKind kind;
    const char* argument;  // as the syntax names it; null: none
    bool argumentNeeded;
    std::uint32_t max;
};
// A null argument means the fault takes no number; a non-null argument with argumentNeeded false
// means the number may be left out; max caps the parsed value.
constexpr Row kRows[] = {
    {"none", FaultKind::None, nullptr, false, 0},
    {"noreply", FaultKind::NoReply, nullptr, false, 0},
    {"stale", FaultKind::Stale, "N", true, kMaxStalePackets},
    {"error", FaultKind::Error, "CODE", true, 0xFFFFFFFF},
    {"slow", FaultKind::Slow, "MS", true, kMaxSlowMs},
    {"short", FaultKind::Short, "N", false, 1024},
    {"flash-noenable", FaultKind::FlashNoEnable, nullptr, false, 0},
    {"flash-busy", FaultKind::FlashBusy, nullptr, false, 0},
    {"flash-fail", FaultKind::FlashFail, nullptr, false, 0},
};

}  // namespace

std::string Fault::Text() const {
    for (const Row& row : kRows) {
        if (row.kind != kind) continue;
        // An optional argument prints only when it was given: short without N reads "short", with
        // 7 reads "short 7". Kinds missing from the table print "?".
        return row.argument != nullptr && (row.argumentNeeded || hasValue)
                   ? std::string(row.name) + " " + std::to_string(value)
                   : row.name;
    }
    return "?";
}

std::string FaultSyntax() {
    std::string syntax;
    for (const Row& row : kRows) {
        if (!syntax.empty()) syntax += "|";
        syntax += row.name;
        if (row.argument != nullptr) {
            // Required arguments show as "stale N", optional ones as "short [N]".
            syntax += row.argumentNeeded ? std::string(" ") + row.argument : std::string(" [") + row.argument + "]";
        }
    }
    return syntax;
}

bool ParseFault(std::string_view text, Fault& fault, std::string& error) {
    // Words are separated by any run of blanks.
    constexpr std::string_view kBlanks = " \t";
    const std::size_t space = text.find_first_of(kBlanks);
    const std::string_view name = text.substr(0, space);
    // Leading blanks are stripped from the argument: "slow \t 250" gives the name "slow" and the
    // argument "250".
    std::string_view argument = space == std::string_view::npos ? std::string_view() : text.substr(space);
    const std::size_t argumentAt = argument.find_first_not_of(kBlanks);
    argument = argumentAt == std::string_view::npos ? std::string_view() : argument.substr(argumentAt);
    for (const Row& row : kRows) {
        if (name != row.name) continue;
        Fault parsed;
        parsed.kind = row.kind;
        // When an optional argument is left out, the fault keeps value 0 and hasValue false.
        if (argument.empty()) {
            if (row.argumentNeeded) {
                error = std::string("fault ") + row.name + " needs a number";
                return false;
            }
        } else if (row.argument == nullptr || !ParseDecimal(argument, row.max, parsed.value)) {
            error = "bad argument for fault " + std::string(row.name) + ": \"" + std::string(argument) + "\"";
            return false;
        } else {
            parsed.hasValue = true;
        }
        // The caller's Fault is written only on success, so a rejected line leaves it unchanged.
        fault = parsed;
        return true;
    }
    // Names match exactly and case-sensitively; an empty line is reported as unknown fault ""
    // along with the full syntax.
    error = "unknown fault: \"" + std::string(name) + "\" (" + FaultSyntax() + ")";
    return false;
}

}  // namespace zel::sim
