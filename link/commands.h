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

// Batches (0xB9, 0xFB): a header of code (u32), item count (u8), two output flags (u8 each: 0xFF
// when the caller takes the second, resp. first, value of each reply pair, else 0) and a reserved
// byte; then items of address, value, mask (u32 each). The adapter keeps the bits of an item's
// register that are set in its mask and takes the others from its value, so mask 0xFFFFFFFF only
// reads. The reply holds one pair (value after the item, value read) per item.
inline constexpr unsigned kBatchHeaderSize = 8;
inline constexpr unsigned kBatchItemSize = 12;
inline constexpr unsigned kBatchPairSize = 8;
inline constexpr unsigned kMaxBatchItems = 84;
inline constexpr unsigned kSmallBatchItems = 4;
inline constexpr std::uint32_t kBatchReadMask = 0xFFFFFFFF;
inline constexpr std::uint8_t kBatchOutputWanted = 0xFF;
inline constexpr std::uint16_t kBatchReplyCapacity = 672;

// McuReset modes (what a mode does inside the adapter is the adapter's business): the restoring
// modes put the target back as it was and never fail; after a halting reset (mode 5, or the
// default mode with value's low byte 1) the reset hooks are not called.
inline constexpr std::uint32_t kResetModeDefault = 0;
inline constexpr std::uint32_t kResetModeRestore = 3;
inline constexpr std::uint32_t kResetModeRelease = 4;
inline constexpr std::uint32_t kResetModeHalted = 5;

inline constexpr std::uint32_t kTargetKindCortexM = 0x400;
inline constexpr std::uint32_t kTargetKind8051 = 0x800;
inline constexpr std::uint32_t kTargetKindFamilyMask = 0xF00;

// ---- Commands as data ---------------------------------------------------------------------------

// What makes a reply acceptable.
enum class ReplyCheck : std::uint8_t {
    None,           // not examined
    EchoesCode,     // byte 0 is the low byte of the command code
    ZeroFirstByte,  // byte 0 is 0 (for example: the target answers)
};

// One command: its code, the fixed part of its request (the code and the u32 fields after it;
// data, batch items or a sequence number may follow; 0 for a command whose request fills the
// packet), the reply bytes the host takes (0: as many as the request asks for), and the check.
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
    FieldWriter writer(bytes);
    for (const std::uint32_t word : {code, static_cast<std::uint32_t>(fields)...}) writer.U32(word);
    return bytes;
}

// The same for a command described as data; the fields must fill its fixed part exactly.
template <CommandSpec Command, class... Fields>
constexpr std::array<std::uint8_t, Command.requestBytes> Request(Fields... fields) {
    static_assert(4 * (1 + sizeof...(Fields)) == Command.requestBytes, "the request has other fields");
    return Request(Command.code, fields...);
}

// The target commands. Requests (after the u32 code):
//   0xA2  clock, kind, level (16 bits), flag (0/1), extra   reply: code, (level, USB level),
//                                                                  (level, bit 16: target powered)
//   0xA3  index                                              reply: code, the ID word
//   0xB7  address, length                                    reply: the bytes
//   0xBC  address, length, then the data                     reply: not examined
//   0xD2 / 0xD3 / 0xE2 (kind, mode, value) / 0xF0 (0)        reply: code (0xF0: 0 while the
//                                                                  target answers), words
inline constexpr CommandSpec kSetConnectConfig{kCmdSetConnectConfig, 24, 16, ReplyCheck::EchoesCode};
inline constexpr CommandSpec kReadDeviceId{kCmdReadDeviceId, 8, 8, ReplyCheck::EchoesCode};
inline constexpr CommandSpec kReadBlock{kCmdReadBlock, 12, 0, ReplyCheck::None};
inline constexpr CommandSpec kWriteBlock{kCmdWriteBlock, 12, 16, ReplyCheck::None};
inline constexpr CommandSpec kMcuStopRun{kCmdMcuStopRun, 4, 16, ReplyCheck::EchoesCode};
inline constexpr CommandSpec kMcuFreeRun{kCmdMcuFreeRun, 4, 16, ReplyCheck::EchoesCode};
inline constexpr CommandSpec kMcuReset{kCmdMcuReset, 16, 16, ReplyCheck::EchoesCode};
inline constexpr CommandSpec kIsTargetAlive{kCmdIsTargetAlive, 8, 16, ReplyCheck::ZeroFirstByte};
inline constexpr CommandSpec kTargetBatch{kCmdTargetBatch, kBatchHeaderSize, kBatchReplyCapacity, ReplyCheck::None};
inline constexpr CommandSpec kSelfAccess{kCmdSelfAccess, kBatchHeaderSize, kBatchReplyCapacity, ReplyCheck::None};

// The row of the batch with `code` (0xB9 or 0xFB); null for any other code.
constexpr const CommandSpec* BatchCommand(std::uint32_t code) {
    if (code == kCmdTargetBatch) return &kTargetBatch;
    if (code == kCmdSelfAccess) return &kSelfAccess;
    return nullptr;
}

// Writes the request of a batch of `count` items into `writer`: addresses, values (null: all 0),
// masks (null: all 0); the flags tell whether the caller takes the first / second value of each
// reply pair.
constexpr void BatchRequest(FieldWriter& writer, std::uint32_t code, unsigned count,
                            const std::uint32_t* addresses, const std::uint32_t* values,
                            const std::uint32_t* masks, bool firstOutputs, bool secondOutputs) {
    writer.U32(code)
        .U8(static_cast<std::uint8_t>(count))
        .U8(secondOutputs ? kBatchOutputWanted : 0)
        .U8(firstOutputs ? kBatchOutputWanted : 0)
        .U8(0);
    for (unsigned i = 0; i < count; ++i) {
        writer.U32(addresses[i]).U32(values != nullptr ? values[i] : 0).U32(masks != nullptr ? masks[i] : 0);
    }
}

// The streamed write (0xB4): a segment of up to 20 packets with one reply after the last.
//   first packet:  code, start address (u32), segment length (u32), data, sequence number 0 (u8)
//   then:          code, data, sequence number 1, 2, ... (u8)
// The adapter answers when the segment's last byte has arrived (16 bytes, not examined).
inline constexpr CommandSpec kStreamWrite{kCmdStreamWrite, 12, 16, ReplyCheck::None};
inline constexpr unsigned kStreamNextHeader = 4;  // the code before the data of a later packet
inline constexpr unsigned kStreamSequenceBytes = 1;
inline constexpr unsigned kStreamPacketsPerReply = 20;

// ---- Sizes that follow from the packet size and the firmware ------------------------------------

// Read chunk R: the largest payload M rounded down to whole words.
constexpr unsigned ReadChunk(unsigned maxPayload) { return maxPayload & 0xFFFCu; }

// Write chunk W = R - 12 (the 0xBC header); 0 when a packet cannot carry one.
constexpr unsigned WriteChunk(unsigned maxPayload) {
    const unsigned read = ReadChunk(maxPayload);
    return read > kWriteBlock.requestBytes ? read - kWriteBlock.requestBytes : 0u;
}

// Batch limit B: 4 items, except on generation 1 with firmware above 6831 (known): as many as fit
// one packet, (M - 8) / 12, at most 84. `firmware` is -1 when unknown.
constexpr unsigned BatchLimit(int generation, int firmware, unsigned maxPayload) {
    if (generation != 1 || firmware < static_cast<int>(kLargeBatchMinFirmware)) return kSmallBatchItems;
    const unsigned fitting = maxPayload > kBatchHeaderSize ? (maxPayload - kBatchHeaderSize) / kBatchItemSize : 0u;
    return fitting < kMaxBatchItems ? fitting : kMaxBatchItems;
}

// Firmware 6712 and later takes the streamed write; older or unknown (-1) firmware takes blocks.
constexpr bool StreamWriteSupported(int firmware) { return firmware >= static_cast<int>(kStreamWriteMinFirmware); }

// Segment S of a streamed write, 20 (W + 8) - 12 bytes: the first packet carries W data bytes,
// the later ones W + 8 each (the last one less), so that a segment takes at most 20 packets.
constexpr unsigned StreamSegment(unsigned writeChunk) {
    return writeChunk == 0 ? 0u : kStreamPacketsPerReply * (writeChunk + 8) - 12;
}

// ---- The connection clock -----------------------------------------------------------------------

// The clock 0xA2 sends for `clock` (kHz): unchanged for 8051-class targets; otherwise held to the
// adapter's range (generation 1: 10..38000, generation 0: 100..12000), then 1500 and 1536 become
// 1500 and the rest is rounded down to 1000s, 100s or 10s by size.
constexpr std::uint32_t ConnectClock(std::uint32_t clock, std::uint32_t kind, int generation) {
    if ((kind & kTargetKindFamilyMask) == kTargetKind8051) return clock;
    const std::uint32_t highest = generation == 1 ? 38000 : 12000;
    const std::uint32_t lowest = generation == 1 ? 10 : 100;
    const std::uint32_t c = clock > highest ? highest : clock < lowest ? lowest : clock;
    if (c == 1500 || c == 1536) return 1500;
    if (c >= 1000) return c / 1000 * 1000;
    if (c >= 100) return c / 100 * 100;
    return c / 10 * 10;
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
