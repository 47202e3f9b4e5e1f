#pragma once
// The control commands, one per line; I is the adapter's index in command-line order. Every answer
// ends with a line "ok" or "error: <why>".
//
//   list                  one line per adapter
//   plug I | unplug I     publish it on the bus / remove it (every connection closes)
//   power I on|off        target power
//   lcd I <hex>           sets the display memory from byte 0 (2 hex digits a byte)
//   lcd? I                the display memory in hex
//   leds? I               the four lights as one hex digit (bit i = light i)
//   fault I none|noreply|stale N|error CODE|slow MS|short [N]
//   demo I on|off         the demo firmware's animation
//   count? I              command packets received
//   help

#include <string>
#include <string_view>

namespace zel::sim {

class Simulator;

// Runs one command line on the simulator (loop thread) and returns its answer lines.
std::string ExecuteControlCommand(Simulator& simulator, std::string_view line);

}  // namespace zel::sim
