/*
 * Carries packets inside HID reports: Write puts the report ID in front of the packet and Read
 * strips it, both through the one report buffer, and counts and packet sizes are given in packet
 * bytes, one less than the report. OpenDevices hands the search to CHidIO, which fills the
 * inherited device list, and then selects device 0. DiscardStaleInput drains reports that are
 * already queued before a command goes out, so the tag matching in SendCommand and ReceiveReply
 * sees only fresh replies.
 */
#include "usb/hid_cmd.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "link/framing.h"
#include "usb/packet_trace.h"

namespace zel {

CHidCmd::CHidCmd(std::shared_ptr<platform::IHidBackend> backend)
    : CDeviceTransport("hid"), m_hidIO(std::move(backend), m_devices) {}

bool CHidCmd::OpenDevices(const DeviceTableEntry* table, std::uint16_t count) {
    const bool matched = m_hidIO.Open(/*separateHandles=*/true, table, count, /*overlapped=*/true);
    // Copied into the base class's report, which GetSearchReport returns and CloseAll leaves alone
    // until the next search.
    m_searchReport = m_hidIO.GetSearchReport();
    SelectFirstDevice();
    return matched;
}

bool CHidCmd::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (buffer == nullptr || len + 1 > kReportBufferSize) return Keep(TransferOutcome::Error);
    m_abyReport.fill(0);
    unsigned got = 0;
    const TransferOutcome outcome = ReadTransfer(SelectedDevice(), m_abyReport.data(), len + 1, &got, timeoutMs);
    if (outcome != TransferOutcome::Ok) return Keep(outcome);
    std::memcpy(buffer, m_abyReport.data() + 1, len);
    // got counts the report ID too: a 65-byte report for len 64 gives 64, and a report holding
    // only the ID gives 0, which ReceiveReply treats as Malformed.
    if (count != nullptr) *count = got == 0 ? 0 : std::min(got - 1, len);
    return Keep(TransferOutcome::Ok);
}

bool CHidCmd::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (buffer == nullptr || len + 1 > kReportBufferSize) return Keep(TransferOutcome::Error);
    m_abyReport.fill(0);
    m_abyReport[0] = link::kHidReportId;
    std::memcpy(m_abyReport.data() + 1, buffer, len);
    return Keep(WriteTransfer(SelectedDevice(), m_abyReport.data(), len + 1, count, timeoutMs));
}

void CHidCmd::DiscardStaleInput() {
    const unsigned reportLength = GetPacketSize(PacketDirection::AdapterToHost) + 1u;
    // A reportLength below 2 means P is 0, so no device is selected and there is nothing to drain.
    if (reportLength < 2 || reportLength > kReportBufferSize) return;
    // Bounded: a device that floods us cannot hold the command back for ever.
    for (unsigned dropped = 0; dropped < kMaxDiscardedReports; ++dropped) {
        unsigned got = 0;
        if (ReadTransfer(SelectedDevice(), m_abyReport.data(), reportLength, &got, 0) != TransferOutcome::Ok ||
            got < 2) {
            return;
        }
        TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::Stale,
                    std::span<const std::uint8_t>(m_abyReport.data() + 1, got - 1));
    }
}

std::uint16_t CHidCmd::PacketSizeOf(const platform::HidDeviceInfo& info, PacketDirection direction) const {
    const std::uint16_t report = direction == PacketDirection::AdapterToHost ? info.inputReportLength : info.outputReportLength;
    return report == 0 ? 0 : static_cast<std::uint16_t>(report - 1);
}

}  // namespace zel
