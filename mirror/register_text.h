#pragma once
// The texts the page shows of a mirror frame, in the bridge elements of the page: formed here,
// once, for every road a frame takes out of the host (the program's windows, zelctl lcd). Other
// programs read these texts (zelctl lcd's and zel-lcd's users): their formats are fixed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mirror/mirror_frame.h"

namespace zel {

// The ids of the bridge elements.
inline constexpr std::string_view kIdConnLost = "connLost";
inline constexpr std::string_view kIdRegisterValue = "registerValue";
inline constexpr std::string_view kIdPIDValue = "PIDValue";
inline constexpr std::string_view kIdModeSwitch = "modeSwitch";

// connLost while no target is mirrored ("" while one is).
inline constexpr std::string_view kTextDisconnect = "disconnect";

// Length of the registerValue text: twelve "%08X" words, each followed by a comma.
inline constexpr std::size_t kRegisterValueTextLength = kDisplayBufferSize / 4 * 9;

// Word `index` (0-11) of the display buffer: the little-endian 32-bit value of bytes 4 index to
// 4 index + 3 as eight upper-case hex digits.
inline constexpr std::size_t kDisplayWords = kDisplayBufferSize / 4;
std::string FormatDisplayWord(std::span<const std::uint8_t, kDisplayBufferSize> buffer, std::size_t index);

// Twelve little-endian 32-bit words of the display buffer, each as eight upper-case hex digits
// followed by ",", the last one included (108 characters).
std::string FormatRegisterValue(std::span<const std::uint8_t, kDisplayBufferSize> buffer);

// The chip identification word as "0x%08X".
std::string FormatPIDValue(std::uint32_t chipId);

// The texts of one frame. registerValue is "" before the first read (the page keeps its own).
struct BridgeTexts {
    std::string connLost;
    std::string pidValue;
    std::string registerValue;
};
BridgeTexts BridgeTextsOf(const MirrorFrame& frame);

}  // namespace zel
