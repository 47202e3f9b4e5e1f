#include "usb/usb_cmd.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>

#include "link/framing.h"
#include "usb/packet_trace.h"

namespace zel {

bool CUsbCmd::Open(int generation, const DeviceTableEntry* table, std::uint16_t count) {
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
    area->CloseArea();
    if (devicePath == nullptr) return;
    area->SetName(CommandAreaBaseName(*devicePath));
    area->OpenArea();
}

bool CUsbCmd::SendCommand(const void* data, unsigned len, unsigned* count, unsigned timeoutMs) {
    CUsbCmdShare* record = SharedRecord();
    if (record == nullptr) return false;
    const std::uint8_t tag = link::NextTag(record->m_bLastTag);
    record->m_bLastTag = tag;

    const unsigned packetSize = GetPacketSize(0);
    // A device that claims packets beyond the buffer is refused rather than overrun.
    if (packetSize == 0 || packetSize > kPacketBufferSize) return false;
    const std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(data),
                                                data == nullptr ? 0 : len);
    const std::span<std::uint8_t> packet(m_abyPacket.data(), packetSize);
    if (link::FramePacket(m_nPortGeneration, tag, payload, packet) < 0) return false;
    DiscardStaleInput();
    TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::Out, packet);
    unsigned written = 0;
    return Write(packet.data(), packetSize, count != nullptr ? count : &written, timeoutMs);
}

bool CUsbCmd::ReceiveReply(void* out, unsigned max, unsigned* outLen, unsigned timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const unsigned packetSize = GetPacketSize(1);
    if (packetSize == 0 || packetSize > kPacketBufferSize) return false;
    for (;;) {
        unsigned count = 0;
        if (!Read(m_abyPacket.data(), packetSize, &count, timeoutMs)) return false;
        if (count == 0) return false;  // an empty transfer carries no tag
        const std::span<const std::uint8_t> received(m_abyPacket.data(), std::min(count, packetSize));
        link::Unframed reply;
        const bool whole = link::Unframe(m_nPortGeneration, received, reply);
        m_nErrorFlag = reply.error ? 1 : 0;
        const CUsbCmdShare* record = SharedRecord();
        if (record == nullptr) return false;
        if (reply.tag == record->m_bLastTag) {
            TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::In, received);
            if (!whole) return false;
            const std::size_t copied = std::min<std::size_t>(reply.payload.size(), out == nullptr ? 0 : max);
            if (copied != 0) std::memcpy(out, reply.payload.data(), copied);
            if (outLen != nullptr) *outLen = static_cast<unsigned>(copied);
            return true;
        }
        TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::Stale, received);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        if (elapsed.count() > static_cast<long long>(timeoutMs)) return false;
    }
}

}  // namespace zel
