#pragma once
// zelctl lcd [--adapter N | --id HEX] [--watch] [--json]: the board's LCD as the program's live
// view reads it, without a window. The mirror tick runs on a page document held in memory with
// Emulator Mode on; what it publishes is printed:
//   plain:   the chip word, a space, the registerValue text   (0x00F25841 0502310D,...,00000000,)
//   --json:  {"chip": "0x00F25841", "words": ["0502310D", ...]}
// once (the first reading), or with --watch one line each time the reading changes, until SIGINT,
// SIGTERM or SIGHUP (exit 0); a lost connection is told on standard error and the watch goes on until
// the target answers again. Standard output is flushed after every line.
//
// The adapter is taken as every zelctl command takes it (command_line_choice.h): --adapter N,
// --id HEX, or the only one plugged in, under its adapter lock. When no reading comes within a
// second: a message on standard error and exit 1. Leaving, the target is restored and the session
// closed as switching Emulator Mode off does.

#include <cstdio>
#include <span>

namespace zel::zelctl {

// The command's syntax after "zelctl ", for the usage texts.
inline constexpr const char* kLcdSyntax = "lcd [--adapter N | --id HEX] [--watch] [--json]";

// `arguments` are those after "lcd". Returns the exit status (2: wrong usage).
int RunLcd(std::span<char* const> arguments, std::FILE* out, std::FILE* err);

}  // namespace zel::zelctl
