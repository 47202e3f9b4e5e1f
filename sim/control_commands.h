#pragma once
// The control commands, one per line: "list" (one line per adapter), "help" (the commands), and
// the commands on one adapter, "<command> I ..." with I the adapter's index in command-line order
// (plug, unplug, power, lcd, lcd?, leds?, leds-history?, fault, demo, count?, log, log?, mem, mem?: one row each in
// control_commands.cpp, which help is made from). Every answer ends with a line "ok" or
// "error: <why>".

#include <string>
#include <string_view>

namespace zel::sim {

class Simulator;

// Runs one command line on the simulator (loop thread) and returns its answer lines.
std::string ExecuteControlCommand(Simulator& simulator, std::string_view line);

}  // namespace zel::sim
