#pragma once
// The target resets the mirror sends (McuReset kind, mode, value). What they do inside the
// adapter is the adapter's business; the host only sends them, in these places.

#include <array>
#include <cstdint>

#include "link/commands.h"

namespace zel {

struct McuResetArgs {
    std::uint32_t kind;
    std::uint32_t mode;
    std::uint32_t value;
};

// Starting a connected target (Cortex-M after its liveness check, 8051 after its ID check), each
// followed by McuFreeRun.
inline constexpr McuResetArgs kResetRun{5, link::kResetModeDefault, 0};
// The first two steps of the 8051 attempt, and the one after its ID words are read.
inline constexpr std::array<McuResetArgs, 2> kReset8051Enter{
    {{0, link::kResetModeHalted, 0}, {5, link::kResetModeHalted, 0}}};
inline constexpr McuResetArgs kReset8051AfterId{6, link::kResetModeHalted, 0};
// Leaving a mirrored target (switch-off, window closed).
inline constexpr McuResetArgs kRestoreCortexM{5, link::kResetModeRelease, 0};
inline constexpr std::array<McuResetArgs, 2> kRestore8051{
    {{6, link::kResetModeDefault, 0}, {0, link::kResetModeRelease, 0}}};

}  // namespace zel
