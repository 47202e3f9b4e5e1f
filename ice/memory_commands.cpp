// ReadMemory and WriteMemory of CICE: ranges of any length cut into the packets the selected
// adapter carries (R, W, S: link/commands.h).

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "ice/command_call.h"
#include "ice/ice.h"
#include "link/commands.h"

namespace zel {
namespace {

// The next piece of a range: at most `limit` bytes. A packet too small to carry any (limit 0) gets
// the whole rest, which the command then refuses, instead of a loop that never ends.
std::uint32_t NextPiece(unsigned limit, std::uint32_t remaining) {
    return limit == 0 ? remaining : std::min<std::uint32_t>(limit, remaining);
}

}  // namespace

void CICE::ReadMemory(std::uint32_t address, void* buffer, std::uint32_t length, bool hideBreakpoints, bool) {
    ScopedMutex lock(m_mutex);
    if (length == 0) return;
    const unsigned chunk = GetReadChunk();
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t piece = NextPiece(chunk, length - done);
        // A reply that carries fewer bytes than asked for would leave part of the buffer unread
        // while the read looks whole.
        if (ReadBlock(address + done, piece, bytes + done, hideBreakpoints) != piece) FailShortReply();
        done += piece;
    }
}

void CICE::WriteMemory(std::uint32_t address, const void* data, std::uint32_t length, bool showBreakpoints) {
    ScopedMutex lock(m_mutex);
    if (length == 0) return;
    const unsigned chunk = GetWriteChunk();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!link::StreamWriteSupported(m_nFirmwareVersion) || chunk == 0) {
        for (std::uint32_t done = 0; done < length;) {
            const std::uint32_t piece = NextPiece(chunk, length - done);
            WriteBlock(address + done, piece, bytes + done, showBreakpoints);
            done += piece;
        }
        return;
    }
    const unsigned segment = link::StreamSegment(chunk);
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t piece = std::min<std::uint32_t>(segment, length - done);
        WriteStreamSegment(address + done, bytes + done, piece, chunk, showBreakpoints);
        done += piece;
    }
}

void CICE::WriteStreamSegment(std::uint32_t address, const std::uint8_t* data, std::uint32_t length,
                              unsigned writeChunk, bool showBreakpoints) {
    // Every packet of the segment is built first and then sent as one run answered once.
    std::vector<std::array<std::uint8_t, CUsbCmd::kPacketBufferSize>> buffers;
    std::vector<std::size_t> sizes;
    buffers.reserve(link::kStreamPacketsPerReply);
    std::uint32_t done = 0;
    for (std::uint8_t sequence = 0; sequence == 0 || done < length; ++sequence) {
        auto& buffer = buffers.emplace_back();
        link::FieldWriter writer(buffer);
        writer.U32(link::kStreamWrite.code);
        if (sequence == 0) writer.U32(address).U32(length);  // the first packet: where and how much
        const std::size_t dataAt = writer.Size();
        const std::uint32_t count = std::min<std::uint32_t>(sequence == 0 ? writeChunk : writeChunk + 8, length - done);
        writer.Data(std::span(data + done, count)).U8(sequence);
        if (showBreakpoints) ShowBreakpoints(buffer.data() + dataAt, address + done, address + done + count);
        sizes.push_back(writer.Size());
        done += count;
    }
    std::vector<std::span<const std::uint8_t>> packets;
    for (std::size_t i = 0; i < buffers.size(); ++i) packets.emplace_back(buffers[i].data(), sizes[i]);
    ExchangeRun<link::kStreamWrite>(*this, packets);  // the reply is not examined
}

}  // namespace zel
