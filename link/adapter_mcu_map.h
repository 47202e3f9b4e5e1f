#pragma once
// The adapter's own microcontroller as the self-access batch (0xFB) reaches it: the
// protected-register lock, the flash controller and the adapter ID word per port generation, and
// the four indicator lights.

#include <array>
#include <cstdint>

namespace zel::link {

// Writing these three values, in this order, to the protected-register lock register opens the
// protected registers; the lock register then reads 1.
inline constexpr std::array<std::uint32_t, 3> kRegisterUnlockSequence{0x59, 0x16, 0x88};

// Flash-controller registers and the adapter ID word of one generation.
struct AdapterFlashMap {
    std::uint32_t lockRegister;
    std::uint32_t moduleEnableRegister;
    std::uint32_t flashControl;
    std::uint32_t flashAddress;
    std::uint32_t flashData;
    std::uint32_t flashCommand;
    std::uint32_t flashTrigger;
    std::uint32_t flashBusy;          // bit 0 set while a flash command runs
    std::uint32_t controlEnableValue; // set in the control register when flash access starts...
    std::uint32_t controlEnableMask;  // ...sent with this mask
    std::uint32_t adapterIdAddress;   // flash address of the 32-bit adapter ID
};

inline constexpr AdapterFlashMap kFlashMapGen1{
    0x40000100, 0x40000200, 0x4000C000, 0x4000C004, 0x4000C008, 0x4000C00C, 0x4000C010,
    0x4000C0C0, 0x35, 0xFFFFFFCA, 0x0010001C};
inline constexpr AdapterFlashMap kFlashMapGen0{
    0x50000100, 0x50000200, 0x5000C000, 0x5000C004, 0x5000C008, 0x5000C00C, 0x5000C010,
    0x5000C010, 0x31, 0xFFFFFFCE, 0x00100010};

// The map of a generation; null for a generation that does not exist.
constexpr const AdapterFlashMap* FlashMapOf(int generation) {
    return generation == 1 ? &kFlashMapGen1 : generation == 0 ? &kFlashMapGen0 : nullptr;
}

inline constexpr std::uint32_t kModuleEnableFlashBit = 1u << 2;
inline constexpr std::uint32_t kFlashControlEnableBit = 1u << 0;
inline constexpr std::uint32_t kFlashControlFailBit = 1u << 6;
inline constexpr std::uint32_t kFlashBusyBit = 1u << 0;
inline constexpr std::uint32_t kFlashTriggerGo = 1u << 0;
inline constexpr std::uint32_t kFlashCommandReadWord = 0x00;

// Indicator lights: four, bit i = light i.
// Generation 1: one output pin per light; a pin's register is base + 4 * pin; a light is on while
// its register reads non-zero.
inline constexpr std::array<std::uint32_t, 4> kGen1LightPins{84, 38, 25, 24};
inline constexpr std::uint32_t kGen1PinRegisterBase = 0x40004800;
constexpr std::uint32_t Gen1LightRegister(unsigned light) {
    return kGen1PinRegisterBase + 4 * kGen1LightPins[light];
}
// Generation 0: one register; lights 0..3 are its bits 4..7.
inline constexpr std::uint32_t kGen0LightRegister = 0x50004048;
inline constexpr unsigned kGen0LightShift = 4;

}  // namespace zel::link
