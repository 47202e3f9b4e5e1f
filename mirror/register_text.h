#pragma once
// The texts the host publishes to the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zel {

// Bytes of LCD display memory the mirror reads per tick.
inline constexpr std::size_t kDisplayBufferSize = 48;
using DisplayBuffer = std::array<std::uint8_t, kDisplayBufferSize>;

// Length of the registerValue text: twelve "%08X" words, each followed by a comma.
inline constexpr std::size_t kRegisterValueTextLength = kDisplayBufferSize / 4 * 9;

// Twelve little-endian 32-bit words of the display buffer, each as eight upper-case hex digits
// followed by ",", the last one included (108 characters).
std::string FormatRegisterValue(std::span<const std::uint8_t, kDisplayBufferSize> buffer);

// The chip identification word as "0x%08X".
std::string FormatPIDValue(std::uint32_t chipId);

}  // namespace zel
