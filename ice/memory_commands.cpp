// ReadMemory and WriteMemory of CICE: ranges of any length cut into the packets the selected
// adapter carries (R, W, S: link/commands.h).

#include <algorithm>
#include <array>
#include <span>

#include "ice/command_call.h"
#include "ice/ice.h"
#include "link/commands.h"
#include "lock/scoped_share_lock.h"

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
    CUsbCmd* transport = TransactionTransport();
    if (transport == nullptr) return;
    // Held for every packet of the segment and its reply: no other process's packet falls between.
    ScopedShareLock<CUsbCmd::Area> lock(transport->GetShareAreas());
    std::array<std::uint8_t, CUsbCmd::kPacketBufferSize> packet;
    const auto send = [&](link::FieldWriter& writer, std::size_t dataAt, std::uint32_t at, std::uint32_t count) {
        if (showBreakpoints) ShowBreakpoints(packet.data() + dataAt, at, at + count);
        SendPacket(writer.Written().data(), static_cast<unsigned>(writer.Size()), nullptr, kCommandTimeoutMs);
    };

    std::uint32_t done = std::min<std::uint32_t>(writeChunk, length);
    link::FieldWriter first(packet);
    first.U32(link::kStreamWrite.code).U32(address).U32(length);
    first.Data(std::span(data, done)).U8(0);
    send(first, link::kStreamWrite.requestBytes, address, done);
    // The rest continues this command: nothing can have been queued for us since the first packet.
    struct Continuing {
        CUsbCmd& transport;
        explicit Continuing(CUsbCmd& t) : transport(t) { transport.SetContinuingCommand(true); }
        ~Continuing() { transport.SetContinuingCommand(false); }
    } continuing(*transport);
    for (std::uint8_t sequence = 1; done < length; ++sequence) {
        const std::uint32_t count = std::min<std::uint32_t>(writeChunk + 8, length - done);
        link::FieldWriter next(packet);
        next.U32(link::kStreamWrite.code).Data(std::span(data + done, count)).U8(sequence);
        send(next, link::kStreamNextHeader, address + done, count);
        done += count;
    }
    CommandReply<link::kStreamWrite.replyCapacity> reply;  // not examined
    ReceivePacket(reply.bytes.data(), static_cast<unsigned>(reply.bytes.size()), &reply.length, kCommandTimeoutMs);
}

}  // namespace zel
