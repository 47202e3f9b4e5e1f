#pragma once
// The target addresses the LCD mirror reads, on both target families.

#include <array>
#include <cstdint>

namespace zel::link {

// ---- Cortex-M -----------------------------------------------------------------------------------
inline constexpr std::uint32_t kCpuIdAddress = 0xE000ED00;  // part number in bits 4..15
inline constexpr std::uint32_t kPartCortexM0 = 0xC20;
inline constexpr std::uint32_t kPartCortexM4 = 0xC24;
inline constexpr std::uint32_t kPartCortexM23 = 0xD20;
inline constexpr std::uint32_t kPartCortexM7 = 0xC27;
inline constexpr std::uint32_t kPartCortexM55 = 0xD22;
inline constexpr unsigned kCpuIdPartShift = 4;         // the part number: bits 4..15 of the CPUID word
inline constexpr std::uint32_t kCpuIdPartMask = 0xFFF;
inline constexpr std::uint32_t kSysBaseLow = 0x40000000;
inline constexpr std::uint32_t kSysBaseHigh = 0x50000000;
inline constexpr std::uint32_t kProbeLowAddress = 0x40003FFC;   // read on Cortex-M0 targets
inline constexpr std::uint32_t kProbeLowValue = 0x20171011;     // means: base 0x40000000
inline constexpr std::uint32_t kProbeHighAddress = 0x50003FFC;  // read on Cortex-M23 targets
inline constexpr std::uint32_t kProbeHighValue = 0x20201130;    // means: base 0x50000000
inline constexpr std::uint32_t kLcdMemoryOffset = 0xBB020;      // display memory at base + this
inline constexpr unsigned kCortexLcdBytes = 48;

// ---- 8051-class: special-function registers at this base plus the register number, a byte each
inline constexpr std::uint32_t k8051RegisterBase = 0x20000000;
inline constexpr std::uint32_t k8051LcdModeRegister = 0x91;
inline constexpr std::uint32_t k8051LcdModeValue = 3;   // index and data then reach the LCD memory
inline constexpr std::uint32_t k8051LcdIndexRegister = 0xFB;
inline constexpr std::uint32_t k8051LcdDataRegister = 0xFC;
inline constexpr unsigned k8051LcdBytes = 32;
inline constexpr std::uint32_t k8051IdMarker = 0xDA;      // bits 16..23 of device ID word 0
inline constexpr std::array<std::uint32_t, 4> k8051Families{0x47, 0x48, 0x49, 0x57};  // bits 8..15
inline constexpr std::uint32_t k8051AliveIdIndex = 0x200;
inline constexpr std::uint32_t k8051AliveValue = 0x5A5A;

}  // namespace zel::link
