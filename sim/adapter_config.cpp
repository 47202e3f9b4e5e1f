/*
 * Turns a SETUP string of comma-separated key=value pairs into an AdapterConfig. ParseAdapterSpec
 * splits the pairs, refuses repeated or unknown keys, and hands each value to its row in
 * kSetupKeys, which writes into a SetupDraft. Settle then looks the product up by vendor and
 * product ID, takes its generation and pipe, applies the pipe and chip overrides and fills in a
 * default serial. Only then is the draft copied into the caller's config. kBoards serves both
 * board parsing and the reverse naming in BoardKindName.
 */
#include "sim/adapter_config.h"

#include <charconv>
#include <optional>
#include <cstdio>
#include <set>

#include "link/target_map.h"
#include "platform/vbus_layout.h"

namespace zel::sim {
namespace {

// Adapter IDs default to this plus the command-line index: index 2 gives 0x5A100003.
constexpr std::uint32_t kFirstDefaultId = 0x5A100001;

struct BoardName {
    const char* name;
    BoardKind kind;
    std::uint32_t defaultChip;
};
// BoardKindName returns the first name whose kind matches, and each kind appears once here. A
// board's defaultChip becomes its chipWord unless chip= overrides it.
constexpr BoardName kBoards[] = {
    {"none", BoardKind::None, 0},
    // The demo board is a part of the first supported series, so the page names it.
    {"m0", BoardKind::CortexM0, 0x00F25841},
    {"m4", BoardKind::CortexM4, 0x00B40400},
    {"m23", BoardKind::CortexM23, 0x00B23000},
    {"m7", BoardKind::CortexM7, 0x00B70700},
    {"8051", BoardKind::C8051, 0x00034821},  // family byte 0x48 in bits 8..15
};

// Accepts only a whole string of digits in `base` that is no larger than `max`. For base 16 a 0x
// or 0X prefix is dropped only when digits follow it, so "0x" alone parses "0", stops at 'x' and
// fails. A number past 64 bits fails through from_chars' out-of-range error.
bool ParseUnsigned(std::string_view text, int base, std::uint64_t max, std::uint64_t& value) {
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

// A "-demo" suffix (five characters) is split off and recorded first, and "none-demo" is refused.
// Choosing a board also resets chipWord to that board's default.
bool ParseBoard(std::string_view text, BoardConfig& board) {
    bool demo = false;
    if (text.ends_with("-demo")) {
        demo = true;
        text.remove_suffix(5);
    }
    for (const BoardName& entry : kBoards) {
        if (text == entry.name) {
            if (demo && entry.kind == BoardKind::None) return false;
            board.kind = entry.kind;
            board.demo = demo;
            board.chipWord = entry.defaultChip;
            return true;
        }
    }
    return false;
}

// Only the exact words are accepted: on/off for power=, yes/no for plugged=.
bool ParseOnOff(std::string_view text, const char* on, const char* off, bool& value) {
    if (text == on) {
        value = true;
        return true;
    }
    if (text == off) {
        value = false;
        return true;
    }
    return false;
}

// What the keys of a SETUP set as they are read; what follows from several of them is settled
// once all are read (Settle).
struct SetupDraft {
    AdapterConfig config;
    // Held aside rather than written at once, so chip= wins over the board default whichever of
    // board= and chip= comes first.
    std::optional<std::uint32_t> chip;
    // Kept apart because only Settle, once the product is known, can tell whether a pipe choice is
    // allowed.
    std::optional<link::PipeKind> pipe;
};

// Narrows the parsed value to the field's type; `max` keeps the cast from cutting off digits.
template <class Number>
bool ParseInto(std::string_view text, int base, std::uint64_t max, Number& out) {
    std::uint64_t value = 0;
    if (!ParseUnsigned(text, base, max, value)) return false;
    out = static_cast<Number>(value);
    return true;
}

// The keys of SETUP, one row each: its name and what its value sets (false: a bad value).
struct SetupKey {
    std::string_view key;
    bool (*apply)(std::string_view value, SetupDraft& draft);
};
// Rows are matched by exact key. base=, timing= and serial= store their value before checking it,
// but a rejected value stops the parse before the caller's config is written.
constexpr SetupKey kSetupKeys[] = {
    {"pid", [](std::string_view v, SetupDraft& d) { return ParseInto(v, 16, 0xFFFF, d.config.productId); }},
    {"vid", [](std::string_view v, SetupDraft& d) { return ParseInto(v, 16, 0xFFFF, d.config.vendorId); }},
    {"id", [](std::string_view v, SetupDraft& d) { return ParseInto(v, 16, 0xFFFFFFFF, d.config.adapterId); }},
    {"fw", [](std::string_view v, SetupDraft& d) { return ParseInto(v, 10, 0x7FFFFFFF, d.config.firmwareVersion); }},
    {"board", [](std::string_view v, SetupDraft& d) { return ParseBoard(v, d.config.board); }},
    {"chip",
     [](std::string_view v, SetupDraft& d) {
         std::uint32_t chip = 0;
         if (!ParseInto(v, 16, 0xFFFFFFFF, chip)) return false;
         d.chip = chip;
         return true;
     }},
    {"base",
     [](std::string_view v, SetupDraft& d) {
         // Only the two system bases of the target map are accepted.
         return ParseInto(v, 16, 0xFFFFFFFF, d.config.board.sysBase) &&
                (d.config.board.sysBase == link::kSysBaseLow || d.config.board.sysBase == link::kSysBaseHigh);
     }},
    {"marker", [](std::string_view v, SetupDraft& d) { return ParseInto(v, 16, 0xFF, d.config.board.idMarker); }},
    {"power", [](std::string_view v, SetupDraft& d) { return ParseOnOff(v, "on", "off", d.config.board.powered); }},
    {"plugged", [](std::string_view v, SetupDraft& d) { return ParseOnOff(v, "yes", "no", d.config.plugged); }},
    {"pipe",
     [](std::string_view v, SetupDraft& d) {
         if (v != "bulk" && v != "winusb") return false;
         d.pipe = v == "bulk" ? link::PipeKind::Bulk : link::PipeKind::WinUsb;
         return true;
     }},
    {"timing",
     [](std::string_view v, SetupDraft& d) {
         d.config.fullSpeedTiming = v == "fs";
         return v == "fast" || v == "fs";
     }},
    {"serial",
     [](std::string_view v, SetupDraft& d) {
         d.config.serial = std::string(v);
         return platform::IsValidVbusSerial(v);
     }},
};

const SetupKey* FindSetupKey(std::string_view key) {
    for (const SetupKey& row : kSetupKeys) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// What follows from the keys together: the product's generation and pipe, the pipe asked for, the
// chip word over the board's own, the default serial.
bool Settle(SetupDraft& draft, unsigned index, AdapterConfig& config, std::string& error) {
    // The IDs from the keys, or the defaults 0x0416 and 0x5200, are the lookup key. The product
    // entry then decides the generation and the pipe.
    AdapterConfig& parsed = draft.config;
    const link::Product* product = link::FindProduct(parsed.vendorId, parsed.productId);
    if (product == nullptr) {
        char text[80];
        std::snprintf(text, sizeof text, "not a Zel-Link product: vid=0x%04X pid=0x%04X", parsed.vendorId,
                      parsed.productId);
        error = text;
        return false;
    }
    parsed.generation = product->generation;
    parsed.pipe = product->pipe;
    if (draft.pipe) {
        // pipe= is refused for generation-1 products and for products whose entry has no pipe
        // interface.
        if (product->pipe == link::PipeKind::None || product->generation != 0) {
            error = "pipe= applies only to a generation-0 product with a pipe interface";
            return false;
        }
        parsed.pipe = *draft.pipe;
    }
    if (draft.chip) parsed.board.chipWord = *draft.chip;
    // The default serial is "ZS", the index modulo 100 in two digits, then the adapter ID in eight
    // hex digits. Index 3 with the default ID gives ZS035A100004.
    if (parsed.serial.empty()) {
        char serial[24];
        std::snprintf(serial, sizeof serial, "ZS%02u%08X", index % 100, parsed.adapterId);
        parsed.serial = serial;
    }
    config = parsed;
    return true;
}

}  // namespace

// Returns "?" for a kind that is not in kBoards.
const char* BoardKindName(BoardKind kind) {
    for (const BoardName& entry : kBoards) {
        if (entry.kind == kind) return entry.name;
    }
    return "?";
}

std::string BoardSpecText(const BoardConfig& board) {
    return std::string(BoardKindName(board.kind)) + (board.demo ? "-demo" : "");
}

// Built through the same parser as --adapter, and the error text is dropped. At index 0 this gives
// ID 0x5A100001 and serial ZS005A100001.
AdapterConfig DemoAdapterConfig() {
    AdapterConfig config;
    std::string ignored;
    ParseAdapterSpec("pid=0x5200,board=m0-demo", 0, config, ignored);
    return config;
}

bool ParseAdapterSpec(std::string_view setup, unsigned index, AdapterConfig& config,
                      std::string& error) {
    SetupDraft draft;
    // Set before any key runs, so id= overrides it.
    draft.config.adapterId = kFirstDefaultId + index;
    // A key given twice fails even when both values are equal.
    std::set<std::string, std::less<>> seen;
    while (!setup.empty()) {
        const std::size_t comma = setup.find(',');
        const std::string_view pair = setup.substr(0, comma);
        // Drops the pair and its comma, or the rest of the string when no comma is left.
        setup.remove_prefix(comma == std::string_view::npos ? setup.size() : comma + 1);
        // Empty pairs, as in "a=1,,b=2" or from a trailing comma, are skipped.
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            error = "expected key=value, got \"" + std::string(pair) + "\"";
            return false;
        }
        const std::string_view key = pair.substr(0, equals);
        // Only the first '=' splits, so a value may itself contain '='. An empty value still goes
        // to the key's parser.
        const std::string_view value = pair.substr(equals + 1);
        if (!seen.emplace(key).second) {
            error = "key given twice: " + std::string(key);
            return false;
        }
        const SetupKey* row = FindSetupKey(key);
        if (row == nullptr) {
            error = "unknown key: " + std::string(key);
            return false;
        }
        if (!row->apply(value, draft)) {
            error = "bad value for " + std::string(key) + ": \"" + std::string(value) + "\"";
            return false;
        }
    }
    return Settle(draft, index, config, error);
}

}  // namespace zel::sim
