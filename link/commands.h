#pragma once
// The adapter's command set as the host and the adapter (or the simulator standing in for it)
// both know it: command codes, the limits that depend on the firmware, the batch layout, and
// commands described as data (CommandSpec). Every payload starts with the u32 command code,
// little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/byte_order.h"

namespace zel::link {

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

// Batches (0xB9, 0xFB): a header of code (u32), item count (u8), two output flags (u8 each) and a
// reserved byte; then items of address, value, mask (u32 each); the reply holds one pair (value
// after the item, value read) per item.
inline constexpr unsigned kBatchHeaderSize = 8;
inline constexpr unsigned kBatchItemSize = 12;
inline constexpr unsigned kBatchPairSize = 8;
inline constexpr unsigned kMaxBatchItems = 84;

inline constexpr std::uint32_t kTargetKindCortexM = 0x400;
inline constexpr std::uint32_t kTargetKind8051 = 0x800;

// ---- Commands as data ---------------------------------------------------------------------------

// What makes a reply acceptable.
enum class ReplyCheck : std::uint8_t {
    None,           // not examined
    EchoesCode,     // byte 0 is the low byte of the command code
    ZeroFirstByte,  // byte 0 is 0 (for example: the target answers)
};

// One command: its code, the fixed part of its request (the code and the u32 fields after it; 0
// for a command whose request fills the packet), the reply bytes the host takes, and the check.
struct CommandSpec {
    std::uint32_t code;
    std::uint16_t requestBytes;
    std::uint16_t replyCapacity;
    ReplyCheck check;
};

constexpr bool ReplyPasses(const CommandSpec& command, std::span<const std::uint8_t> reply) {
    switch (command.check) {
        case ReplyCheck::None: return true;
        case ReplyCheck::EchoesCode: return !reply.empty() && reply[0] == (command.code & 0xFF);
        case ReplyCheck::ZeroFirstByte: return !reply.empty() && reply[0] == 0;
    }
    return false;
}

// The request of a fixed-layout command: the code, then the u32 fields, little-endian.
template <class... Fields>
constexpr std::array<std::uint8_t, 4 * (1 + sizeof...(Fields))> Request(std::uint32_t code, Fields... fields) {
    std::array<std::uint8_t, 4 * (1 + sizeof...(Fields))> bytes{};
    std::size_t offset = 0;
    for (const std::uint32_t word : {code, static_cast<std::uint32_t>(fields)...}) {
        StoreU32(bytes, offset, word);
        offset += 4;
    }
    return bytes;
}

// After a reply with the error bit: the 4-byte query 0xFC, answered by the u32 error code.
inline constexpr CommandSpec kErrorQuery{kCmdErrorQuery, 4, 4, ReplyCheck::None};

// Firmware information: one full packet of 0xFF bytes carrying the request value in bytes 4..7,
// answered by six u32 words (word 0 is the firmware version).
inline constexpr CommandSpec kFirmwareInfo{kCmdFirmwareInfo, 0, 24, ReplyCheck::None};
inline constexpr std::size_t kFirmwareInfoValueOffset = 4;

// Fills `request` (the whole payload a packet carries) as the firmware-information query.
constexpr void FirmwareInfoRequest(std::span<std::uint8_t> request, std::uint32_t value) {
    for (std::uint8_t& byte : request) byte = 0xFF;
    StoreU32(request, kFirmwareInfoValueOffset, value);
}

}  // namespace zel::link
