#include "sim/control_commands.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "sim/simulator.h"

namespace zel::sim {
namespace {

constexpr const char* kHelp =
    "list\nplug I\nunplug I\npower I on|off\nlcd I <hex>\nlcd? I\nleds? I\n"
    "fault I none|noreply|stale N|error CODE|slow MS|short [N]\ndemo I on|off\ncount? I\n";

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
std::string Error(const std::string& why) { return "error: " + why + "\n"; }

std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
    if (text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return false;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}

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

}  // namespace

std::string ExecuteControlCommand(Simulator& simulator, std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) return Error("empty command");
    const std::string_view command = words[0];
    if (command == "help") return Ok(kHelp);
    if (command == "list") {
        if (words.size() != 1) return Error("list takes no arguments");
        std::string lines;
        for (std::size_t i = 0; i < simulator.AdapterCount(); ++i) lines += ListLine(simulator, i);
        return Ok(lines);
    }

    static constexpr std::string_view kIndexed[] = {"plug", "unplug", "power", "lcd", "lcd?",
                                                     "leds?", "fault", "demo", "count?"};
    bool known = false;
    for (const std::string_view name : kIndexed) known = known || name == command;
    if (!known) return Error("unknown command \"" + std::string(command) + "\" (try help)");
    if (words.size() < 2) return Error(std::string(command) + " needs an adapter index");
    std::size_t index = 0;
    const auto [end, ec] =
        std::from_chars(words[1].data(), words[1].data() + words[1].size(), index);
    if (ec != std::errc() || end != words[1].data() + words[1].size() ||
        index >= simulator.AdapterCount()) {
        return Error("no adapter " + std::string(words[1]) + " (there are " +
                     std::to_string(simulator.AdapterCount()) + ")");
    }
    SimAdapter& adapter = simulator.Adapter(index);
    TargetBoard* board = adapter.Board();
    const std::size_t arguments = words.size() - 2;
    auto needs = [&](std::size_t count) { return arguments == count; };
    auto onOff = [&](bool& on) {
        if (!needs(1) || (words[2] != "on" && words[2] != "off")) return false;
        on = words[2] == "on";
        return true;
    };

    if (command == "plug" || command == "unplug") {
        if (!needs(0)) return Error(std::string(command) + " takes only the index");
        std::string error;
        if (command == "unplug") {
            simulator.Unplug(index);
        } else if (!simulator.Plug(index, error)) {
            return Error(error);
        }
        return Ok();
    }
    if (command == "count?") {
        if (!needs(0)) return Error("count? takes only the index");
        return Ok(std::to_string(adapter.CommandCount()) + "\n");
    }
    if (command == "leds?") {
        if (!needs(0)) return Error("leds? takes only the index");
        char digit[4];
        std::snprintf(digit, sizeof digit, "%X\n", adapter.Firmware().Mcu().Lights());
        return Ok(digit);
    }
    if (command == "fault") {
        if (arguments < 1) return Error("fault needs a kind");
        std::string_view rest = line.substr(static_cast<std::size_t>(words[2].data() - line.data()));
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
        Fault fault;
        std::string error;
        if (!ParseFault(rest, fault, error)) return Error(error);
        adapter.SetFault(fault);
        return Ok();
    }

    // The rest act on the target board.
    if (board == nullptr) return Error("adapter " + std::to_string(index) + " has no board");
    if (command == "power" || command == "demo") {
        bool on = false;
        if (!onOff(on)) return Error(std::string(command) + " needs on or off");
        if (command == "power") {
            board->SetPowered(on);
        } else {
            board->SetDemo(on);
        }
        return Ok();
    }
    if (command == "lcd?") {
        if (!needs(0)) return Error("lcd? takes only the index");
        return Ok(Hex(board->Lcd()) + "\n");
    }
    // lcd I <hex>
    std::vector<std::uint8_t> bytes;
    if (!needs(1) || !ParseHexBytes(words[2], bytes)) {
        return Error("lcd needs the display bytes as hex digits, two a byte");
    }
    if (bytes.size() > board->Lcd().size()) {
        return Error("the display memory holds " + std::to_string(board->Lcd().size()) + " bytes");
    }
    std::copy(bytes.begin(), bytes.end(), board->Lcd().begin());
    return Ok();
}

}  // namespace zel::sim
