#include "ice/target_memory.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "ice/adapter_exchange.h"
#include "ice/command_call.h"
#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "link/commands.h"

namespace zel {
namespace {

// The next piece of a range: at most `limit` bytes. A packet too small to carry any (limit 0) gets
// the whole rest, which the command then refuses, instead of a loop that never ends.
std::uint32_t NextPiece(unsigned limit, std::uint32_t remaining) {
    return limit == 0 ? remaining : std::min<std::uint32_t>(limit, remaining);
}

}  // namespace

CTargetMemory::CTargetMemory(CICE& session, CAdapterExchange& exchange) : m_session(session), m_exchange(exchange) {}

unsigned CTargetMemory::ReadBlock(std::uint32_t address, std::uint32_t length, void* buffer, bool hideBreakpoints) {
    // The reply is the data itself, straight into the caller's buffer.
    const unsigned received = CallCommand(m_session, link::kReadBlock, link::Request<link::kReadBlock>(address, length),
                                          std::span(static_cast<std::uint8_t*>(buffer), length));
    if (received > length) throw CICEException(kReadBlockOverflowMessage);
    if (hideBreakpoints) m_session.HideBreakpoints(buffer, address, address + received);
    return received;
}

unsigned CTargetMemory::WriteBlock(std::uint32_t address, std::uint32_t length, const void* data,
                                   bool showBreakpoints) {
    if (length > m_session.GetWriteChunk()) throw CICEException(kWriteBlockOverflowMessage);
    CommandPacket<link::kWriteBlock> request(address, length);
    request.Writer().Data(std::span(static_cast<const std::uint8_t*>(data), length));
    if (showBreakpoints) {
        m_session.ShowBreakpoints(request.At(link::kWriteBlock.requestBytes), address, address + length);
    }
    return ExchangeRequest<link::kWriteBlock>(m_session, request.Bytes()).length;  // the reply is not examined
}

void CTargetMemory::Read(std::uint32_t address, void* buffer, std::uint32_t length, bool hideBreakpoints) {
    if (length == 0) return;
    const unsigned chunk = m_session.GetReadChunk();
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t piece = NextPiece(chunk, length - done);
        // A reply that carries fewer bytes than asked for would leave part of the buffer unread
        // while the read looks whole.
        if (ReadBlock(address + done, piece, bytes + done, hideBreakpoints) != piece) m_exchange.FailShortReply();
        done += piece;
    }
}

void CTargetMemory::Write(std::uint32_t address, const void* data, std::uint32_t length, bool showBreakpoints) {
    if (length == 0) return;
    const unsigned chunk = m_session.GetWriteChunk();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!link::StreamWriteSupported(m_session.GetFirmwareVersion()) || chunk == 0) {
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

void CTargetMemory::WriteStreamSegment(std::uint32_t address, const std::uint8_t* data, std::uint32_t length,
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
        if (showBreakpoints) m_session.ShowBreakpoints(buffer.data() + dataAt, address + done, address + done + count);
        sizes.push_back(writer.Size());
        done += count;
    }
    std::vector<std::span<const std::uint8_t>> packets;
    for (std::size_t i = 0; i < buffers.size(); ++i) packets.emplace_back(buffers[i].data(), sizes[i]);
    ExchangeRun<link::kStreamWrite>(m_session, packets);  // the reply is not examined
}

}  // namespace zel
