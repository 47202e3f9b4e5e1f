#include "sim/control_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>
#include <vector>

#include "link/hex_text.h"
#include "sim/simulator.h"

namespace zel::sim {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const std::size_t end = line.find_first_of(" \t");
        words.push_back(line.substr(0, end));
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    return words;
}

std::string Ok(std::string lines = {}) { return lines + "ok\n"; }
// Error texts quote what the client typed: shown printable, so that a NUL or a line feed in a
// command cannot break the answer's lines.
std::string Error(const std::string& why) { return "error: " + link::Printable(why) + "\n"; }

std::string ListLine(Simulator& simulator, std::size_t index) {
    SimAdapter& adapter = simulator.Adapter(index);
    const AdapterConfig& config = adapter.Config();
    const TargetBoard* board = adapter.Board();
    char text[256];
    std::snprintf(text, sizeof text,
                  "%zu vid=0x%04X pid=0x%04X gen=%d id=%08X fw=%u board=%s power=%s demo=%s "
                  "plugged=%s fault=%s serial=%s\n",
                  index, config.vendorId, config.productId, config.generation, config.adapterId,
                  config.firmwareVersion, BoardKindName(config.board.kind),
                  board != nullptr && board->Powered() ? "on" : "off",
                  board != nullptr && board->Demo() ? "on" : "off",
                  simulator.Plugged(index) ? "yes" : "no", adapter.CurrentFault().Text().c_str(),
                  config.serial.c_str());
    return text;
}

// One command on one adapter: what came after its index.
struct Call {
    Simulator& simulator;
    std::size_t index;
    SimAdapter& adapter;
    std::span<const std::string_view> arguments;  // the words after the index
    std::string_view rest;                        // the line after the index, as typed
};

// ---- The commands ----------------------------------------------------------------------------

std::string Plug(const Call& call) {
    std::string error;
    return call.simulator.Plug(call.index, error) ? Ok() : Error(error);
}

std::string Unplug(const Call& call) {
    call.simulator.Unplug(call.index);
    return Ok();
}

std::string SetOnOff(const Call& call, const char* name, void (TargetBoard::*set)(bool)) {
    if (call.arguments.size() != 1 || (call.arguments[0] != "on" && call.arguments[0] != "off")) {
        return Error(std::string(name) + " needs on or off");
    }
    (call.adapter.Board()->*set)(call.arguments[0] == "on");
    return Ok();
}

std::string Power(const Call& call) { return SetOnOff(call, "power", &TargetBoard::SetPowered); }
std::string Demo(const Call& call) { return SetOnOff(call, "demo", &TargetBoard::SetDemo); }

std::string SetLcd(const Call& call) {
    TargetBoard& board = *call.adapter.Board();
    std::vector<std::uint8_t> bytes;
    if (call.arguments.size() != 1 || !link::ParseHexBytes(call.arguments[0], bytes)) {
        return Error("lcd needs the display bytes as hex digits, two a byte");
    }
    if (bytes.size() > board.Lcd().size()) {
        return Error("the display memory holds " + std::to_string(board.Lcd().size()) + " bytes");
    }
    std::copy(bytes.begin(), bytes.end(), board.Lcd().begin());
    return Ok();
}

std::string ShowLcd(const Call& call) { return Ok(link::HexText(call.adapter.Board()->Lcd()) + "\n"); }

std::string ShowLights(const Call& call) {
    char digit[4];
    std::snprintf(digit, sizeof digit, "%X\n", call.adapter.Firmware().Mcu().Lights());
    return Ok(digit);
}

std::string ShowLightHistory(const Call& call) {
    const AdapterMcu& mcu = call.adapter.Firmware().Mcu();
    std::string states;
    char digit[4];
    for (const unsigned lights : mcu.LightHistory()) {
        std::snprintf(digit, sizeof digit, "%X", lights);
        states += digit;
    }
    return Ok(std::to_string(mcu.LightChanges()) + " " + states + "\n");
}

std::string SetFault(const Call& call) {
    if (call.arguments.empty()) return Error("fault needs a kind");
    std::string_view kind = call.rest;
    while (!kind.empty() && (kind.back() == ' ' || kind.back() == '\t')) kind.remove_suffix(1);
    Fault fault;
    std::string error;
    if (!ParseFault(kind, fault, error)) return Error(error);
    call.adapter.SetFault(fault);
    return Ok();
}

std::string ShowCount(const Call& call) { return Ok(std::to_string(call.adapter.CommandCount()) + "\n"); }

std::string SetLog(const Call& call) {
    if (call.arguments.size() != 1 || (call.arguments[0] != "on" && call.arguments[0] != "off")) {
        return Error("log needs on or off");
    }
    call.adapter.SetLogging(call.arguments[0] == "on");
    return Ok();
}

std::string ShowLog(const Call& call) {
    std::string lines;
    for (const auto& command : call.adapter.CommandLog()) lines += link::HexText(command) + "\n";
    return Ok(lines);
}

// Target memory as the debug port reaches it, powered or not (the test's own way in).
constexpr std::uint32_t kMaxMemoryShown = 65536;

std::string SetMemory(const Call& call) {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
    if (call.arguments.size() != 2 || !link::ParseNumber(call.arguments[0], address) ||
        !link::ParseHexBytes(call.arguments[1], bytes)) {
        return Error("mem needs an address and the bytes as hex digits, two a byte");
    }
    TargetBoard& board = *call.adapter.Board();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i);
        if (!board.WriteByte(at, bytes[i])) {
            char why[64];
            std::snprintf(why, sizeof why, "no memory at 0x%08X", at);
            return Error(why);
        }
    }
    return Ok();
}

std::string ShowMemory(const Call& call) {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    if (call.arguments.size() != 2 || !link::ParseNumber(call.arguments[0], address) ||
        !link::ParseNumber(call.arguments[1], length) || length > kMaxMemoryShown) {
        return Error("mem? needs an address and a length (at most " + std::to_string(kMaxMemoryShown) + ")");
    }
    std::vector<std::uint8_t> bytes(length);
    TargetBoard& board = *call.adapter.Board();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (!board.ReadByte(address + i, bytes[i])) {
            char why[64];
            std::snprintf(why, sizeof why, "no memory at 0x%08X", address + i);
            return Error(why);
        }
    }
    return Ok(link::HexText(bytes) + "\n");
}

// ---- The rows: one per command on an adapter, in the order help lists them -------------------

// Help shows the faults' own syntax (made from their rows in fault.cpp) in place of this.
constexpr std::string_view kFaultArguments = "FAULT";

struct CommandRow {
    std::string_view name;
    std::string_view arguments;  // after "I", as help shows them; empty: the index only
    bool onlyTheIndex;           // anything after the index is refused
    bool needsBoard;             // refused for an adapter without a target board
    std::string (*run)(const Call&);
};

constexpr CommandRow kCommands[] = {
    {"plug", "", true, false, &Plug},          // publish it on the bus
    {"unplug", "", true, false, &Unplug},      // remove it (every connection closes)
    {"power", "on|off", false, true, &Power},  // target power
    {"lcd", "<hex>", false, true, &SetLcd},    // the display memory from byte 0, 2 hex digits a byte
    {"lcd?", "", true, true, &ShowLcd},        // the display memory in hex
    {"leds?", "", true, false, &ShowLights},   // the four lights as one hex digit (bit i = light i)
    // how often the lights changed, then the states they went through (the last 256), oldest first
    {"leds-history?", "", true, false, &ShowLightHistory},
    {"fault", kFaultArguments, false, false, &SetFault},
    {"demo", "on|off", false, true, &Demo},    // the demo firmware's animation
    {"count?", "", true, false, &ShowCount},   // command packets received
    {"log", "on|off", false, false, &SetLog},  // start (empty) or stop the command log
    {"log?", "", true, false, &ShowLog},       // the logged command payloads in hex, one a line
    {"mem", "ADDRESS <hex>", false, true, &SetMemory},   // target memory from ADDRESS
    {"mem?", "ADDRESS LENGTH", false, true, &ShowMemory},  // target memory in hex
};

std::string Help() {
    std::string text = "list\n";
    for (const CommandRow& row : kCommands) {
        text += std::string(row.name) + " I";
        if (row.arguments == kFaultArguments) {
            text += " " + FaultSyntax();
        } else if (!row.arguments.empty()) {
            text += " " + std::string(row.arguments);
        }
        text += "\n";
    }
    return text;
}

std::string RunOnAdapter(Simulator& simulator, const CommandRow& row, std::string_view line,
                         const std::vector<std::string_view>& words) {
    const std::string name(row.name);
    if (words.size() < 2) return Error(name + " needs an adapter index");
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), index);
    if (ec != std::errc() || end != words[1].data() + words[1].size() || index >= simulator.AdapterCount()) {
        return Error("no adapter " + std::string(words[1]) + " (there are " +
                     std::to_string(simulator.AdapterCount()) + ")");
    }
    SimAdapter& adapter = simulator.Adapter(index);
    if (row.needsBoard && adapter.Board() == nullptr) {
        return Error("adapter " + std::to_string(index) + " has no board");
    }
    const std::span<const std::string_view> arguments(words.begin() + 2, words.end());
    if (row.onlyTheIndex && !arguments.empty()) return Error(name + " takes only the index");
    const std::size_t restAt =
        arguments.empty() ? line.size() : static_cast<std::size_t>(arguments.front().data() - line.data());
    return row.run(Call{simulator, index, adapter, arguments, line.substr(restAt)});
}

}  // namespace

std::string ExecuteControlCommand(Simulator& simulator, std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) return Error("empty command");
    const std::string_view command = words[0];
    if (command == "help") return Ok(Help());
    if (command == "list") {
        if (words.size() != 1) return Error("list takes no arguments");
        std::string lines;
        for (std::size_t i = 0; i < simulator.AdapterCount(); ++i) lines += ListLine(simulator, i);
        return Ok(lines);
    }
    for (const CommandRow& row : kCommands) {
        if (row.name == command) return RunOnAdapter(simulator, row, line, words);
    }
    return Error("unknown command \"" + std::string(command) + "\" (try help)");
}

}  // namespace zel::sim
