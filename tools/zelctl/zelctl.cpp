// zelctl: a command-line companion of zel-segview for Zel-Link adapters, real or simulated.
//
//   zelctl list                  the adapters found, one line each (see list_command.h)
//   zelctl id | read | write | word | blink ...   tools on one adapter (see target_tools.h), which
//                                take it as zel-segview does: under its adapter lock
//   zelctl lcd ...               the LCD memory as the live view reads it (see lcd_command.h)
//
// Exit status: 0 done, 1 an adapter error (written as "zelctl: <message>"; also when another
// program holds the adapter), 2 wrong usage (the usage follows the reason) or several adapters and
// none named (they are listed).

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "ice/zel_ice.h"
#include "link/hex_text.h"
#include "platform/standard_streams.h"
#include "tools/zelctl/arguments.h"
#include "tools/zelctl/lcd_command.h"
#include "tools/zelctl/list_command.h"
#include "tools/zelctl/target_tools.h"
#include "lock/ice_global_mutex.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fputs("usage: zelctl list\n", out);
    for (const zel::zelctl::Tool& tool : zel::zelctl::Tools()) {
        std::fprintf(out, "       zelctl %s%s [--adapter N | --id HEX]\n", tool.name, tool.syntax);
    }
    std::fprintf(out, "       zelctl %s\n", zel::zelctl::kLcdSyntax);
    std::fputs("ADDRESS and LENGTH are decimal, or hex after 0x; N is the adapter's number in `zelctl list`,\n"
               "HEX its ID as `zelctl id` prints it; with one adapter neither is needed. The adapter is held\n"
               "as zel-segview holds it: no other program drives it meanwhile.\n",
               out);
}

int Usage(const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "zelctl: %s\n", why.c_str());
    PrintUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a file: see platform/standard_streams.h.
    zel::platform::EnsureStandardStreams();
    if (argc < 2) return Usage("");
    const std::string command = argv[1];
    if (command == "--help" || command == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (command == "lcd") return zel::zelctl::RunLcd({argv + 2, static_cast<std::size_t>(argc - 2)}, stdout, stderr);
    if (command == "list") {
        if (argc != 2) return Usage("list takes no arguments");
        zel::CICE session;
        return zel::ListAdapters(session, stdout, stderr);
    }
    for (const zel::zelctl::Tool& tool : zel::zelctl::Tools()) {
        if (command != tool.name) continue;
        zel::zelctl::Arguments arguments;
        zel::zelctl::ToolInput input;
        std::string error;
        if (!zel::zelctl::ParseArguments(std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)),
                                         arguments, error) ||
            !zel::zelctl::PrepareTool(tool, arguments, input, error)) {
            return Usage(error);
        }
        zel::CICEGlobalMutex lock;
        zel::CZelICE session(&lock);
        return zel::zelctl::RunTool(tool, session, arguments, input, stdout, stderr);
    }
    return Usage("unknown command \"" + zel::link::Printable(command) + "\"");
}
