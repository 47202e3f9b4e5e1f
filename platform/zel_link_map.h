#pragma once
// What the host and a Zel-Link adapter (or the simulator standing in for it) must agree on, in one
// place: USB identities, command codes, error codes, the adapter microcontroller's own registers
// (protected-register lock, flash controller, adapter ID word, indicator lights) and the target
// addresses that the LCD mirror reads. Values only; no code.

#include <array>
#include <cstdint>

namespace zel::platform::link {

// ---- USB identity -------------------------------------------------------------------------------

inline constexpr std::uint16_t kVendorId = 0x0416;
inline constexpr std::uint16_t kAltVendorId = 0x051A;  // one generation-0 HID product (0x511B)
inline constexpr int kGen1HidInterface = 3;             // generation-1 HID products use interface 3

// Packet bytes per transfer (report ID not counted).
inline constexpr unsigned kHidPacketSize = 64;
inline constexpr unsigned kBulkPacketSize = 64;
inline constexpr unsigned kWinUsbGen0PacketSize = 64;
inline constexpr unsigned kWinUsbGen1PacketSize = 512;

// Framing: bytes before the payload (tag, then a 1-byte or a 2-byte big-endian length).
inline constexpr unsigned FramingHeaderSize(int generation) { return generation == 1 ? 3u : 2u; }
inline constexpr std::uint8_t kTagErrorBit = 0x80;  // set in a reply when the command failed
inline constexpr std::uint8_t kTagMask = 0x7F;      // sequence numbers wrap at 128

// ---- Commands (u32 code at offset 0 of the payload, little-endian) ------------------------------

inline constexpr std::uint32_t kCmdSetConnectConfig = 0xA2;
inline constexpr std::uint32_t kCmdReadDeviceId = 0xA3;
inline constexpr std::uint32_t kCmdStreamWrite = 0xB4;  // firmware 6712 and later
inline constexpr std::uint32_t kCmdReadBlock = 0xB7;
inline constexpr std::uint32_t kCmdTargetBatch = 0xB9;  // batch on the target's memory
inline constexpr std::uint32_t kCmdWriteBlock = 0xBC;
inline constexpr std::uint32_t kCmdMcuStopRun = 0xD2;
inline constexpr std::uint32_t kCmdMcuFreeRun = 0xD3;
inline constexpr std::uint32_t kCmdMcuReset = 0xE2;
inline constexpr std::uint32_t kCmdIsTargetAlive = 0xF0;
inline constexpr std::uint32_t kCmdSelfAccess = 0xFB;   // batch on the adapter's own registers
inline constexpr std::uint32_t kCmdErrorQuery = 0xFC;
inline constexpr std::uint32_t kCmdFirmwareInfo = 0xFFFFFFFF;  // a packet full of 0xFF bytes

inline constexpr std::uint32_t kStreamWriteMinFirmware = 6712;
inline constexpr std::uint32_t kLargeBatchMinFirmware = 6832;  // generation 1 only
inline constexpr unsigned kBatchHeaderSize = 8;  // code, count, two output flags, reserved
inline constexpr unsigned kBatchItemSize = 12;   // address, value, mask
inline constexpr unsigned kBatchPairSize = 8;    // (value after the item, value read)
inline constexpr unsigned kMaxBatchItems = 84;

inline constexpr std::uint32_t kTargetKindCortexM = 0x400;
inline constexpr std::uint32_t kTargetKind8051 = 0x800;

// Error codes answered by the error query after a reply with the error bit.
enum AdapterError : std::uint32_t {
    kErrOk = 0,
    kErrOpenUsb = 1,
    kErrReadUsb = 2,
    kErrWriteUsb = 3,
    kErrGetRegister = 4,
    kErrSetRegister = 5,
    kErrCoreAccessTimeout = 6,
    kErrMcuStop = 7,
    kErrMcuResetTimeout = 8,
    kErrWriteFlash = 9,
    kErrReadFlash = 10,
    kErrPageErase = 11,
    kErrChipErase = 12,
    kErrUnimplemented = 13,
    kErrInvalidFlashAccess = 14,
};
inline constexpr std::uint32_t kErrorCodeCount = 15;  // codes below this have texts

// ---- The adapter's own microcontroller (self-access) --------------------------------------------

// Writing these three values, in this order, to the protected-register lock register opens the
// protected registers; the lock register then reads 1.
inline constexpr std::array<std::uint32_t, 3> kRegisterUnlockSequence{0x59, 0x16, 0x88};

// Flash-controller registers and the adapter ID word, per port generation.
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

inline constexpr const AdapterFlashMap* FlashMapOf(int generation) {
    return generation == 1 ? &kFlashMapGen1 : generation == 0 ? &kFlashMapGen0 : nullptr;
}

inline constexpr std::uint32_t kModuleEnableFlashBit = 1u << 2;
inline constexpr std::uint32_t kFlashControlEnableBit = 1u << 0;
inline constexpr std::uint32_t kFlashControlFailBit = 1u << 6;
inline constexpr std::uint32_t kFlashBusyBit = 1u << 0;
inline constexpr std::uint32_t kFlashTriggerGo = 1u << 0;
inline constexpr std::uint32_t kFlashCommandReadWord = 0x00;

// ---- Indicator lights (four, bit i = light i) ---------------------------------------------------

// Generation 1: one output pin per light; a pin's register is base + 4 * pin; a light is on
// while its register reads non-zero.
inline constexpr std::array<std::uint32_t, 4> kGen1LightPins{84, 38, 25, 24};
inline constexpr std::uint32_t kGen1PinRegisterBase = 0x40004800;
inline constexpr std::uint32_t Gen1LightRegister(unsigned light) {
    return kGen1PinRegisterBase + 4 * kGen1LightPins[light];
}
// Generation 0: one register; lights 0..3 are its bits 4..7.
inline constexpr std::uint32_t kGen0LightRegister = 0x50004048;
inline constexpr unsigned kGen0LightShift = 4;

// ---- Target addresses ---------------------------------------------------------------------------

// Cortex-M
inline constexpr std::uint32_t kCpuIdAddress = 0xE000ED00;  // part number in bits 4..15
inline constexpr std::uint32_t kPartCortexM0 = 0xC20;
inline constexpr std::uint32_t kPartCortexM4 = 0xC24;
inline constexpr std::uint32_t kPartCortexM23 = 0xD20;
inline constexpr std::uint32_t kPartCortexM7 = 0xC27;
inline constexpr std::uint32_t kSysBaseLow = 0x40000000;
inline constexpr std::uint32_t kSysBaseHigh = 0x50000000;
inline constexpr std::uint32_t kProbeLowAddress = 0x40003FFC;   // read on Cortex-M0 targets
inline constexpr std::uint32_t kProbeLowValue = 0x20171011;     // means: base 0x40000000
inline constexpr std::uint32_t kProbeHighAddress = 0x50003FFC;  // read on Cortex-M23 targets
inline constexpr std::uint32_t kProbeHighValue = 0x20201130;    // means: base 0x50000000
inline constexpr std::uint32_t kLcdMemoryOffset = 0xBB020;      // display memory at base + this
inline constexpr unsigned kCortexLcdBytes = 48;

// 8051-class: special-function registers at this base plus the register number, one byte each.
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

}  // namespace zel::platform::link
