/*
 * Parses the argument list in one pass into a local CommandLine, gathering adapter setups and
 * parsing them only after the loop. As a result the demo adapter, when present, is always index 0
 * and setups follow in the order given. Usage supplies the help text, and BusHasLiveDevice backs
 * --probe by trying each published socket.
 */
#include "sim/command_line.h"

#include <memory>

#include "platform/vbus_connection.h"
#include "platform/vbus_scan.h"

namespace zel::sim {

const char* Usage() {
    return "usage: zel-adapter-sim [--bus DIR] [--control PATH] [--adapter SETUP]... [--demo]\n"
           "       zel-adapter-sim --probe [--bus DIR]\n"
           "       zel-adapter-sim --tell PATH LINE...\n"
           "\n"
           "A software Zel-Link adapter with simulated target boards on the virtual USB bus\n"
           "(DIR: the user's own bus folder, the same for every process of the user; tests name\n"
           "another with $ZEL_VBUS_DIR).\n"
           "\n"
           "  --adapter SETUP  one adapter; SETUP is key=value pairs separated by commas:\n"
           "                  pid vid id(hex) fw(decimal) board(none|m0|m4|m23|m7|8051[-demo])\n"
           "                  chip base marker power(on|off) plugged(yes|no) pipe(bulk|winusb)\n"
           "                  serial timing(fs: every command and reply on a 1 ms USB frame)\n"
           "  --demo          one generation-1 WinUSB+HID adapter with an animated Cortex-M0 board\n"
           "                  (the same as --adapter pid=0x5200,board=m0-demo)\n"
           "  --control PATH  a control socket taking one command per line (send \"help\"); on Windows a\n"
           "                  named pipe, PATH being its name (\\\\.\\pipe\\NAME)\n"
           "  --probe         exit 0 when a device on the bus already answers, else 1\n"
           "  --tell PATH     send each LINE to the control channel at PATH of a running simulator and\n"
           "                  print the answers; exit 0 when every answer ends in \"ok\", else 1\n";
}

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& commandLine,
                      std::string& error) {
    CommandLine parsed;
    bool demo = false;
    std::vector<std::string> setups;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument as the value and advances i past it. A missing or empty value
        // fails with an error naming the option.
        auto value = [&](std::string& target) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = argument + " needs a value";
                return false;
            }
            target = arguments[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            parsed.help = true;
        } else if (argument == "--tell") {
            if (!value(parsed.tellPath)) return false;
            // Every argument after the path is taken verbatim as a line, even one starting with
            // "--", and the break ends parsing there.
            parsed.tellLines.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            if (parsed.tellLines.empty()) {
                error = "--tell needs the lines to send";
                return false;
            }
            break;
        } else if (argument == "--demo") {
            demo = true;
        } else if (argument == "--probe") {
            parsed.probe = true;
        } else if (argument == "--bus") {
            if (!value(parsed.options.busDir)) return false;
        } else if (argument == "--control") {
            if (!value(parsed.options.controlPath)) return false;
        } else if (argument == "--adapter") {
            std::string setup;
            if (!value(setup)) return false;
            setups.push_back(setup);
        } else {
            error = "unknown argument: " + argument;
            return false;
        }
    }
    // The demo adapter is added first, wherever --demo appeared.
    if (demo) parsed.options.adapters.push_back(DemoAdapterConfig());
    for (const std::string& setup : setups) {
        AdapterConfig config;
        // The index counts every adapter before this one, including the demo adapter.
        const auto index = static_cast<unsigned>(parsed.options.adapters.size());
        if (!ParseAdapterSpec(setup, index, config, error)) {
            // Prefixes the parser's message with the setup that failed.
            error = "--adapter " + setup + ": " + error;
            return false;
        }
        parsed.options.adapters.push_back(config);
    }
    // Help, probe and tell need no adapter; every other run needs at least one.
    if (!parsed.help && !parsed.probe && parsed.tellPath.empty() && parsed.options.adapters.empty()) {
        error = "no adapter: give --demo or --adapter SETUP";
        return false;
    }
    // On failure commandLine is left untouched, since only the local copy was filled.
    commandLine = std::move(parsed);
    return true;
}

bool BusHasLiveDevice(const std::string& busDir) {
    std::vector<platform::VbusEntry> entries;
    platform::ListingError unreadable;
    // An unreadable bus folder counts as having no live device.
    if (!platform::ScanVbus(busDir, entries, unreadable)) return false;
    std::string error;
    for (const platform::VbusEntry& entry : entries) {
        std::unique_ptr<platform::VbusConnection> connection;
        // Any status other than Failed means a process answered, so the first such entry ends the
        // search. The connection is released at scope exit and the error text is not used.
        const auto status = platform::VbusConnection::Connect(entry.socketPath, 1000, connection, error);
        if (status != platform::OpenStatus::Failed) return true;  // "OK" or "BUSY": it answers
    }
    return false;
}

}  // namespace zel::sim
