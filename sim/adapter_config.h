#pragma once
// One simulated adapter as the command line describes it: `--adapter SETUP`, SETUP being key=value
// pairs separated by commas.
//
//   pid=0x5200     product (decides the generation and the interfaces); vid=0x0416 vendor
//   id=1A2B3C4D    adapter ID (hex)              fw=7000     firmware version (decimal)
//   board=m0-demo  none, m0, m4, m23, m7, 8051, each optionally -demo (an animated LCD)
//   chip=0x...     the chip word                 base=0x50000000  Cortex-M system base
//   marker=0xDA    8051: bits 16..23 of device ID word 0 (0xDA means "an 8051 we mirror")
//   power=on|off   target power at start         plugged=yes|no   on the bus at start
//   pipe=bulk|winusb  the pipe interface of a generation-0 product that has one
//   serial=ABC_1   the USB serial (letters, digits, "_"; names the bus files)
//   timing=fast|fs  fast (default): every packet at once; fs: as a full-speed adapter with a 1 ms
//                  polling interval, each command taken at the next 1 ms frame and its reply
//                  delivered at the frame after (at least 1 ms, at most 2 ms a round trip)

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/interfaces.h"

namespace zel::sim {

enum class BoardKind { None, CortexM0, CortexM4, CortexM23, CortexM7, C8051 };

struct BoardConfig {
    BoardKind kind = BoardKind::None;
    bool demo = false;
    std::uint32_t chipWord = 0;
    std::uint32_t sysBase = 0x40000000;
    std::uint32_t idMarker = 0xDA;
    bool powered = true;
};

struct AdapterConfig {
    std::uint16_t vendorId = link::kVendorId;
    std::uint16_t productId = 0x5200;
    int generation = 1;
    link::PipeKind pipe = link::PipeKind::WinUsb;
    std::uint32_t adapterId = 0;
    std::uint32_t firmwareVersion = 7000;
    std::string serial;
    BoardConfig board;
    bool plugged = true;
    bool fullSpeedTiming = false;  // timing=fs
};

// Parses SETUP for the adapter at command-line position `index` (which picks the default ID and
// serial). False with a clear reason for unknown keys, bad values or unknown products.
bool ParseAdapterSpec(std::string_view setup, unsigned index, AdapterConfig& config,
                      std::string& error);

// What `--demo` alone gives: a generation-1 WinUSB+HID adapter with an animated Cortex-M0 board.
AdapterConfig DemoAdapterConfig();

const char* BoardKindName(BoardKind kind);  // "none", "m0", ..., "8051"
// The board as SETUP writes it: "m0-demo", "8051", "none".
std::string BoardSpecText(const BoardConfig& board);

}  // namespace zel::sim
