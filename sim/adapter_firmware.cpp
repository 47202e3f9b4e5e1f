/*
 * Simulates the adapter's command set. Execute reads the 32-bit little-endian code, finds its row
 * in kCommands, checks the payload length and, for rows that need it, whether the target answers,
 * then calls the row's handler. Every failure passes through Fail, which stores the code a later
 * error query returns; a command that succeeds, other than the error query, resets that code to 0.
 * A streamed write spans several Execute calls: StreamWrite stores a Stream, continuation packets
 * go straight to ContinueStream, and any other packet discards it. Target memory is reached
 * through TargetBoard, and the adapter's own registers through AdapterMcu.
 */
#include "sim/adapter_firmware.h"

#include "link/adapter_errors.h"
#include "link/commands.h"
#include "link/byte_order.h"

namespace zel::sim {
namespace {

// Reported as the USB voltage in the upper half of word 1 of the connection-configuration reply.
constexpr std::uint32_t kUsbMillivolts = 5000;

}  // namespace

// One row per command: code, shortest payload, whether the target must answer, handler.
const AdapterFirmware::CommandRow AdapterFirmware::kCommands[] = {
    {link::kCmdSetConnectConfig, link::kSetConnectConfig.requestBytes, false, &AdapterFirmware::SetConnectConfig},
    {link::kCmdReadDeviceId, link::kReadDeviceId.requestBytes, true, &AdapterFirmware::ReadDeviceId},
    {link::kCmdReadBlock, link::kReadBlock.requestBytes, true, &AdapterFirmware::ReadBlock},
    {link::kCmdWriteBlock, link::kWriteBlock.requestBytes, true, &AdapterFirmware::WriteBlock},
    {link::kCmdStreamWrite, link::kStreamWrite.requestBytes + link::kStreamSequenceBytes, true,
     &AdapterFirmware::StreamWrite},
    {link::kCmdTargetBatch, link::kTargetBatch.requestBytes, true, &AdapterFirmware::TargetBatch},
    {link::kCmdSelfAccess, link::kSelfAccess.requestBytes, false, &AdapterFirmware::SelfAccess},
    {link::kCmdMcuStopRun, link::kMcuStopRun.requestBytes, true, &AdapterFirmware::McuStopRun},
    {link::kCmdMcuFreeRun, link::kMcuFreeRun.requestBytes, true, &AdapterFirmware::McuFreeRun},
    {link::kCmdMcuReset, link::kMcuReset.requestBytes, true, &AdapterFirmware::McuReset},
    {link::kCmdIsTargetAlive, 4, false, &AdapterFirmware::IsTargetAlive},
    {link::kCmdErrorQuery, link::kErrorQuery.requestBytes, false, &AdapterFirmware::ErrorQuery},
    {link::kCmdFirmwareInfo, 8, false, &AdapterFirmware::FirmwareInfo},
};

// The board may be null, which TargetAnswers checks. Handlers whose row needs the target use
// m_board unchecked because Execute has already called TargetAnswers.
AdapterFirmware::AdapterFirmware(const AdapterConfig& config, TargetBoard* board)
    : m_config(config), m_board(board), m_mcu(config.generation, config.adapterId) {}

CommandResult AdapterFirmware::Execute(std::span<const std::uint8_t> command,
                                       unsigned replyCapacity) {
    // Checked before the length test and the table lookup, and only while a stream is open, so a
    // continuation packet is never treated as a new command.
    if (m_stream && ContinuesStream(command)) return ContinueStream(command);
    m_stream.reset();  // anything else ends an unfinished streamed write
    // Fewer than four bytes cannot hold a code, so this is reported as a read failure (2).
    if (command.size() < 4) return Fail(link::kErrReadUsb);

    const std::uint32_t code = link::LoadU32(command, 0);
    for (const CommandRow& row : kCommands) {
        if (row.code != code) continue;
        if (command.size() < row.minLength) return Fail(link::kErrReadUsb);
        // The error code depends on the command: stop gives 7, reset gives 8, and any other
        // command gives 6.
        if (row.needsTarget && !TargetAnswers()) {
            return Fail(code == link::kCmdMcuStopRun   ? link::kErrMcuStop
                        : code == link::kCmdMcuReset ? link::kErrMcuResetTimeout
                                                     : link::kErrCoreAccessTimeout);
        }
        CommandResult result = (this->*row.handler)(Context{command, replyCapacity});
        // The error query leaves the stored code alone, so asking twice gives the same answer. A
        // handler that failed has already set the code through Fail.
        if (!result.error && code != link::kCmdErrorQuery) m_lastError = link::kErrOk;
        return result;
    }
    return Fail(link::kErrUnimplemented);
}

CommandResult AdapterFirmware::Fail(std::uint32_t code) {
    m_lastError = code;
    CommandResult result;
    result.error = true;
    return result;
}

// The target answers only when a board is present and powered, and when bits 8..11 of the kind
// from the last 0xA2 equal the board's family. For example, a kind of 0x400 matches a family of
// 0x400.
bool AdapterFirmware::TargetAnswers() const {
    return m_board != nullptr && m_board->Powered() && (m_kind & 0xF00) == m_board->Family();
}

CommandResult AdapterFirmware::Reply(std::vector<std::uint8_t> payload) {
    CommandResult result;
    result.payload = std::move(payload);
    return result;
}

// Replies with four little-endian words, the command code first and unused words 0, so every echo
// is 16 bytes.
CommandResult AdapterFirmware::Echo(std::uint32_t code, std::uint32_t word1, std::uint32_t word2,
                                    std::uint32_t word3) {
    std::vector<std::uint8_t> payload;
    for (const std::uint32_t word : {code, word1, word2, word3}) link::AppendU32(payload, word);
    return Reply(std::move(payload));
}

// The kind is word 2 of the request (offset 8), and the level is the low half of word 3. On a
// powered board a level of 3300 gives word 1 = 3300 | 5000<<16 and word 2 = 3300 | 0x10000. On an
// unpowered board the words are 5000<<16 and 3300.
CommandResult AdapterFirmware::SetConnectConfig(const Context& context) {
    m_kind = link::LoadU32(context.command, 8);
    const std::uint32_t level = link::LoadU32(context.command, 12) & 0xFFFF;
    const bool powered = m_board != nullptr && m_board->Powered();
    // Word 1: target and USB voltage (mV); word 2: the level asked for, bit 16 = target powered.
    return Echo(link::kCmdSetConnectConfig, (powered ? level : 0) | (kUsbMillivolts << 16),
                level | (powered ? 1u << 16 : 0u));
}

CommandResult AdapterFirmware::ReadDeviceId(const Context& context) {
    std::uint32_t value = 0;
    // Word 1 of the request selects the ID word, and an index the board refuses fails with 4.
    if (!m_board->ReadDeviceId(link::LoadU32(context.command, 4), value)) {
        return Fail(link::kErrGetRegister);
    }
    std::vector<std::uint8_t> payload;
    link::AppendU32(payload, link::kCmdReadDeviceId);
    link::AppendU32(payload, value);
    return Reply(std::move(payload));
}

CommandResult AdapterFirmware::ReadBlock(const Context& context) {
    const std::uint32_t address = link::LoadU32(context.command, 4);
    const std::uint32_t length = link::LoadU32(context.command, 8);
    // A read too long for one reply is refused before the board is touched. Any unreadable byte
    // fails the whole read, and no partial data is returned.
    if (length > context.replyCapacity) return Fail(link::kErrGetRegister);
    std::vector<std::uint8_t> data(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        if (!m_board->ReadByte(address + i, data[i])) return Fail(link::kErrGetRegister);
    }
    return Reply(std::move(data));
}

// Stops at the first refused byte, and the bytes before it stay written.
bool AdapterFirmware::WriteTarget(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    if (!TargetAnswers()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!m_board->WriteByte(address + static_cast<std::uint32_t>(i), bytes[i])) return false;
    }
    return true;
}

CommandResult AdapterFirmware::WriteBlock(const Context& context) {
    const std::uint32_t address = link::LoadU32(context.command, 4);
    const std::uint32_t length = link::LoadU32(context.command, 8);
    const std::size_t dataAt = link::kWriteBlock.requestBytes;
    // The declared length must fit in the bytes after the header. The subtraction cannot wrap
    // because Execute already checked minLength.
    if (length > context.command.size() - dataAt) return Fail(link::kErrReadUsb);
    if (!WriteTarget(address, context.command.subspan(dataAt, length))) {
        return Fail(link::kErrSetRegister);
    }
    return Echo(link::kCmdWriteBlock, length);
}

// First packet: code, start address, segment length, the first data bytes, sequence number 0.
CommandResult AdapterFirmware::StreamWrite(const Context& context) {
    if (m_config.firmwareVersion < link::kStreamWriteMinFirmware) {
        return Fail(link::kErrUnimplemented);
    }
    const auto& command = context.command;
    const std::uint32_t address = link::LoadU32(command, 4);
    const std::uint32_t length = link::LoadU32(command, 8);
    // The first packet carries the bytes between the header and the trailing sequence byte. That
    // byte must be 0, and the packet may not carry more than the segment length. A 200-byte
    // segment whose first packet carries 51 bytes leaves 149 bytes for packets numbered 1, 2 and
    // so on.
    const std::size_t first = command.size() - link::kStreamWrite.requestBytes - link::kStreamSequenceBytes;
    if (command.back() != 0 || first > length) return Fail(link::kErrReadUsb);
    // A failed write does not end the stream: the failure is kept in `failed` and reported only
    // after the last packet.
    const bool written = WriteTarget(address, command.subspan(link::kStreamWrite.requestBytes, first));
    const std::uint32_t remaining = length - static_cast<std::uint32_t>(first);
    if (remaining == 0) {
        return written ? Echo(link::kCmdStreamWrite, length) : Fail(link::kErrSetRegister);
    }
    // The next packet must carry sequence 1, and nothing is sent back until the segment is
    // complete.
    m_stream = Stream{address + static_cast<std::uint32_t>(first), length, remaining, 1, !written};
    CommandResult waiting;
    waiting.reply = false;
    return waiting;
}

bool AdapterFirmware::ContinuesStream(std::span<const std::uint8_t> command) const {
    // Continuation packets: code 0xB4, data, then a sequence number from 1 on. A packet with
    // sequence 0 starts a new segment instead.
    return command.size() >= link::kStreamNextHeader + link::kStreamSequenceBytes &&
           link::LoadU32(command, 0) == link::kCmdStreamWrite && command.back() != 0;
}

CommandResult AdapterFirmware::ContinueStream(std::span<const std::uint8_t> command) {
    Stream& stream = *m_stream;
    // The data count excludes the continuation header and the trailing sequence byte.
    const std::size_t count = command.size() - link::kStreamNextHeader - link::kStreamSequenceBytes;
    // A packet out of sequence, or one carrying more than the segment has left, ends the stream
    // with a read error (2).
    if (command.back() != stream.nextSequence || count > stream.remaining) {
        m_stream.reset();
        return Fail(link::kErrReadUsb);
    }
    // A failed write is only remembered, so later packets are still accepted and counted.
    if (!WriteTarget(stream.address, command.subspan(link::kStreamNextHeader, count))) stream.failed = true;
    stream.address += static_cast<std::uint32_t>(count);
    stream.remaining -= static_cast<std::uint32_t>(count);
    ++stream.nextSequence;
    if (stream.remaining != 0) {
        CommandResult waiting;
        waiting.reply = false;
        return waiting;
    }
    // Copied because reset destroys the object that `stream` refers to.
    const Stream done = stream;
    m_stream.reset();
    if (done.failed) return Fail(link::kErrSetRegister);
    // Needed because this path returns past Execute's own reset of the code.
    m_lastError = link::kErrOk;
    return Echo(link::kCmdStreamWrite, done.length);
}

CommandResult AdapterFirmware::Batch(const Context& context, bool onTarget) {
    const auto& command = context.command;
    // The item count is the single byte at offset 4. Items of 12 bytes follow the 8-byte header,
    // and each answer is an 8-byte pair. Five items need 8 + 60 = 68 bytes in and 40 bytes out.
    const std::size_t count = command[4];
    if (command.size() < link::kBatchHeaderSize + count * link::kBatchItemSize) {
        return Fail(link::kErrReadUsb);
    }
    // A reply too large for the interface fails with 13 before any item is applied; a 64-byte
    // reply capacity allows at most 8 items.
    if (count * link::kBatchPairSize > context.replyCapacity) return Fail(link::kErrUnimplemented);
    std::vector<std::uint8_t> pairs;
    pairs.reserve(count * link::kBatchPairSize);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t item = link::kBatchHeaderSize + i * link::kBatchItemSize;
        const std::uint32_t address = link::LoadU32(command, item);
        const std::uint32_t value = link::LoadU32(command, item + 4);
        const std::uint32_t mask = link::LoadU32(command, item + 8);
        std::uint32_t before = 0;
        std::uint32_t after = 0;
        if (onTarget) {
            // A failing item stops the batch: items before it stay applied and no pairs are
            // returned.
            if (!m_board->ReadWord(address, before)) return Fail(link::kErrGetRegister);
            // Mask bits that are set keep the old value, and clear bits take `value`; a mask of
            // kBatchReadMask only reads. With before 0x12345678, value 0xAB and mask 0xFFFFFF00,
            // the word written is 0x123456AB.
            if (mask != link::kBatchReadMask &&
                !m_board->WriteWord(address, (before & mask) | (value & ~mask))) {
                return Fail(link::kErrSetRegister);
            }
            if (!m_board->ReadWord(address, after)) return Fail(link::kErrGetRegister);
        } else {
            m_mcu.Apply(address, value, mask, after, before);
        }
        // Each pair holds the value after the item, then the value read before it.
        link::AppendU32(pairs, after);
        link::AppendU32(pairs, before);
    }
    // Called once after all self-access items, not once per item.
    if (!onTarget) m_mcu.NoteLights();
    return Reply(std::move(pairs));
}

CommandResult AdapterFirmware::TargetBatch(const Context& context) { return Batch(context, true); }
CommandResult AdapterFirmware::SelfAccess(const Context& context) { return Batch(context, false); }

CommandResult AdapterFirmware::McuStopRun(const Context&) {
    m_board->SetRunning(false);
    return Echo(link::kCmdMcuStopRun);
}

CommandResult AdapterFirmware::McuFreeRun(const Context&) {
    m_board->SetRunning(true);
    return Echo(link::kCmdMcuFreeRun);
}

// The mode is word 2 of the request (offset 8).
CommandResult AdapterFirmware::McuReset(const Context& context) {
    // Mode 5 keeps the core halted after the reset; every other mode lets it run.
    m_board->SetRunning(link::LoadU32(context.command, 8) != 5);
    return Echo(link::kCmdMcuReset);
}

CommandResult AdapterFirmware::IsTargetAlive(const Context&) {
    // First byte 0 while the target answers; the command code when it does not.
    return Echo(TargetAnswers() ? 0 : link::kCmdIsTargetAlive);
}

// Returns the stored code without changing it.
CommandResult AdapterFirmware::ErrorQuery(const Context&) {
    std::vector<std::uint8_t> payload;
    link::AppendU32(payload, m_lastError);
    return Reply(std::move(payload));
}

// Generation 1 sets bit 0, and the low byte of the product ID becomes bits 8..15. The third word
// packs the vendor ID above the product ID, for example 0x04165200, and the whole payload is 24
// bytes.
CommandResult AdapterFirmware::FirmwareInfo(const Context&) {
    // Version, flags (bit 0 = Pro model, bits 8..15 = model code), product, three reserved words.
    const std::uint32_t flags = (m_config.generation == 1 ? 1u : 0u) |
                                ((m_config.productId & 0xFFu) << 8);
    std::vector<std::uint8_t> payload;
    for (const std::uint32_t word :
         {m_config.firmwareVersion, flags,
          (static_cast<std::uint32_t>(m_config.vendorId) << 16) | m_config.productId, 0u, 0u, 0u}) {
        link::AppendU32(payload, word);
    }
    return Reply(std::move(payload));
}

}  // namespace zel::sim
