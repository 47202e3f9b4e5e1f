/*
 * Holds the half of every transport that is shared: Open records the generation and hands the
 * search to the transport, SelectDevice attaches the shared command area, and the tag-matched
 * exchange runs here. SendCommand advances the tag in the current device's shared record, frames
 * exactly P bytes in m_abyPacket, drops stale input unless a command continues, and writes the
 * packet; ReceiveReply reuses the same buffer and reads until a packet's tag equals the stored
 * one. Every failure goes through FailTransfer, so GetLastOutcome and the trace agree.
 */
#include "usb/usb_cmd.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>

#include "link/framing.h"

namespace zel {

bool CUsbCmd::Open(int generation, const DeviceTableEntry* table, std::uint16_t count) {
    // The generation is stored before the table check, so it is set even when Open returns false.
    m_nPortGeneration = generation;
    if (count == 0 || table == nullptr) return false;
    return OpenDevices(table, count);
}

int CUsbCmd::GetErrorFlag() const { return m_nErrorFlag; }

CUsbCmdShare* CUsbCmd::SharedRecord() {
    Area* area = GetShareArea();
    return area == nullptr ? nullptr : area->Data();
}

void CUsbCmd::AttachCommandArea(const std::string* devicePath) {
    Area* area = GetShareArea();
    if (area == nullptr) return;
    // Closed first, so selecting an index that names no device leaves no area open.
    area->CloseArea();
    if (devicePath == nullptr) return;
    area->SetName(CommandAreaBaseName(*devicePath));
    area->OpenArea();
}

bool CUsbCmd::FailTransfer(TraceDirection direction, TransferOutcome outcome) {
    // An Ok passed in becomes Error, so a false return never leaves GetLastOutcome at Ok; the
    // trace shows the kept value.
    Keep(outcome == TransferOutcome::Ok ? TransferOutcome::Error : outcome);
    TraceFailure(GetKindName(), m_nPortGeneration, direction, m_nLastOutcome);
    return false;
}

bool CUsbCmd::SendCommand(const void* data, unsigned len, unsigned* count, unsigned timeoutMs) {
    CUsbCmdShare* record = SharedRecord();
    if (record == nullptr) return FailTransfer(TraceDirection::Out, TransferOutcome::Error);
    // The tag is advanced and stored before the packet is checked or written, so it moves even
    // when the send later fails.
    const std::uint8_t tag = link::NextTag(record->m_bLastTag);
    record->m_bLastTag = tag;

    const unsigned packetSize = GetPacketSize(PacketDirection::HostToAdapter);
    if (packetSize == 0) return FailTransfer(TraceDirection::Out, TransferOutcome::NoDevice);
    // A device that claims packets beyond the buffer is refused rather than overrun.
    if (packetSize > kPacketBufferSize) return FailTransfer(TraceDirection::Out, TransferOutcome::Error);
    const std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(data),
                                                data == nullptr ? 0 : len);
    const std::span<std::uint8_t> packet(m_abyPacket.data(), packetSize);
    if (link::FramePacket(m_nPortGeneration, tag, payload, packet) < 0) {
        return FailTransfer(TraceDirection::Out, TransferOutcome::Error);
    }
    // Draining comes after framing and before tracing and writing, so stale replies are gone when
    // this packet leaves.
    if (!m_bContinuingCommand) DiscardStaleInput();
    TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::Out, packet);
    unsigned written = 0;
    // Exactly P bytes are written whatever the payload length; a caller that passes no count gets
    // a local one.
    if (!Write(packet.data(), packetSize, count != nullptr ? count : &written, timeoutMs)) {
        return FailTransfer(TraceDirection::Out, m_nLastOutcome);
    }
    return Keep(TransferOutcome::Ok);
}

bool CUsbCmd::ReceiveReply(void* out, unsigned max, unsigned* outLen, unsigned timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const unsigned packetSize = GetPacketSize(PacketDirection::AdapterToHost);
    if (packetSize == 0) return FailTransfer(TraceDirection::In, TransferOutcome::NoDevice);
    if (packetSize > kPacketBufferSize) return FailTransfer(TraceDirection::In, TransferOutcome::Error);
    // Each read gets what is left of the time-out, so replies to earlier commands arriving now and
    // then cannot stretch the wait for ours beyond it.
    unsigned remainingMs = timeoutMs;
    for (;;) {
        unsigned count = 0;
        if (!Read(m_abyPacket.data(), packetSize, &count, remainingMs)) {
            return FailTransfer(TraceDirection::In, m_nLastOutcome);
        }
        // An empty transfer carries no tag.
        if (count == 0) return FailTransfer(TraceDirection::In, TransferOutcome::Malformed);
        const std::span<const std::uint8_t> received(m_abyPacket.data(), std::min(count, packetSize));
        link::Unframed reply;
        const bool whole = link::Unframe(m_nPortGeneration, received, reply);
        // Set from every packet, stale ones too, so after a failed wait it reflects the last
        // packet read.
        m_nErrorFlag = reply.error ? 1 : 0;
        const CUsbCmdShare* record = SharedRecord();
        if (record == nullptr) return FailTransfer(TraceDirection::In, TransferOutcome::Error);
        if (reply.tag == record->m_bLastTag) {
            TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::In, received);
            // Completeness is checked only once the tag has matched; a generation with no header
            // size gives Error, and a short packet gives Malformed.
            if (!whole) {
                return FailTransfer(TraceDirection::In, link::HeaderSize(m_nPortGeneration) == 0
                                                            ? TransferOutcome::Error
                                                            : TransferOutcome::Malformed);
            }
            // When out is null or max is 0, nothing is copied and outLen gets 0.
            const std::size_t copied = std::min<std::size_t>(reply.payload.size(), out == nullptr ? 0 : max);
            if (copied != 0) std::memcpy(out, reply.payload.data(), copied);
            if (outLen != nullptr) *outLen = static_cast<unsigned>(copied);
            return Keep(TransferOutcome::Ok);
        }
        TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::Stale, received);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        // The deadline is checked only after a stale packet: with timeoutMs 500 and a stale packet
        // at 120 ms, the next read gets 380 ms.
        if (elapsed.count() > static_cast<long long>(timeoutMs)) {
            return FailTransfer(TraceDirection::In, TransferOutcome::Timeout);
        }
        remainingMs = timeoutMs - static_cast<unsigned>(elapsed.count());
    }
}

}  // namespace zel
