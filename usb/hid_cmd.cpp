#include "usb/hid_cmd.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "link/framing.h"
#include "usb/packet_trace.h"

namespace zel {

CHidCmd::CHidCmd(std::shared_ptr<platform::IHidBackend> backend) : m_hidIO(std::move(backend)) {
    m_shareAreas.emplace_back();
}

CHidCmd::~CHidCmd() { CHidCmd::CloseAll(); }

bool CHidCmd::OpenDevices(const DeviceTableEntry* table, std::uint16_t count) {
    const bool matched = m_hidIO.Open(/*separateHandles=*/true, table, count, /*overlapped=*/true);
    m_searchReport = m_hidIO.GetSearchReport();
    SelectDevice(0);
    return matched;
}

void CHidCmd::CloseOthers() { m_hidIO.CloseOthers(); }

void CHidCmd::CloseAll() { m_hidIO.CloseAll(); }

unsigned CHidCmd::GetDeviceCount() const { return m_hidIO.GetDeviceCount(); }

unsigned CHidCmd::SelectDevice(unsigned index) {
    AttachCommandArea(m_hidIO.GetDevices().PathAt(index));
    const unsigned previous = m_hidIO.GetSelectedIndex();
    m_hidIO.SetSelectedIndex(index);
    return previous;
}

unsigned CHidCmd::GetSelectedIndex() const { return m_hidIO.GetSelectedIndex(); }

CUsbCmd::Area* CHidCmd::GetShareArea() { return &m_shareAreas.front(); }

CUsbCmd::AreaList* CHidCmd::GetShareAreas() { return &m_shareAreas; }

bool CHidCmd::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (buffer == nullptr || len + 1 > kReportBufferSize) return Keep(TransferOutcome::Error);
    m_abyReport.fill(0);
    unsigned got = 0;
    if (!m_hidIO.Read(m_abyReport.data(), len + 1, &got, timeoutMs)) return Keep(m_hidIO.GetLastOutcome());
    std::memcpy(buffer, m_abyReport.data() + 1, len);
    if (count != nullptr) *count = got == 0 ? 0 : std::min(got - 1, len);
    return Keep(TransferOutcome::Ok);
}

bool CHidCmd::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (buffer == nullptr || len + 1 > kReportBufferSize) return Keep(TransferOutcome::Error);
    m_abyReport.fill(0);
    m_abyReport[0] = link::kHidReportId;
    std::memcpy(m_abyReport.data() + 1, buffer, len);
    m_hidIO.Write(m_abyReport.data(), len + 1, count, timeoutMs);
    return Keep(m_hidIO.GetLastOutcome());
}

void CHidCmd::DiscardStaleInput() {
    const unsigned reportLength = GetPacketSize(1) + 1u;
    if (reportLength < 2 || reportLength > kReportBufferSize) return;
    // Bounded: a device that floods us cannot hold the command back for ever.
    for (unsigned dropped = 0; dropped < kMaxDiscardedReports; ++dropped) {
        unsigned got = 0;
        if (!m_hidIO.Read(m_abyReport.data(), reportLength, &got, 0) || got < 2) return;
        TracePacket(GetKindName(), m_nPortGeneration, TraceDirection::Stale,
                    std::span<const std::uint8_t>(m_abyReport.data() + 1, got - 1));
    }
}

std::uint16_t CHidCmd::GetPacketSize(int direction) const {
    const platform::HidDeviceInfo* caps = m_hidIO.GetDevices().InfoAt(m_hidIO.GetSelectedIndex());
    if (caps == nullptr) return 0;
    const std::uint16_t report = direction == 1 ? caps->inputReportLength : caps->outputReportLength;
    return report == 0 ? 0 : static_cast<std::uint16_t>(report - 1);
}

bool CHidCmd::DescribeDevice(unsigned index, UsbDeviceDescription& description) const {
    return m_hidIO.GetDevices().Describe(index, description);
}

}  // namespace zel
