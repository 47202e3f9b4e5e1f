#pragma once
// CHidCmd: the transport over HID reports. Every report starts with report ID 0, followed by the
// packet; P is the device's report length minus the report-ID byte (64 for every adapter).

#include <array>
#include <memory>

#include "usb/device_transport.h"
#include "usb/hid_io.h"

namespace zel {

class CHidCmd final : public CDeviceTransport<platform::IHidDevice> {
public:
    explicit CHidCmd(std::shared_ptr<platform::IHidBackend> backend);

    // Opens every matching device (CHidIO), selects device 0. True when a device matched.
    bool OpenDevices(const DeviceTableEntry* table, std::uint16_t count) override;
    // One report of len + 1 bytes; `count` gets the packet bytes that arrived (the report ID not
    // counted), so a reply's length field is always cut to bytes that really came.
    bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;
    bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;

protected:
    // Every handle of a HID device receives every input report, also the replies to other
    // programs' commands; those already queued are dropped before each command (without waiting).
    void DiscardStaleInput() override;
    std::uint16_t PacketSizeOf(const platform::HidDeviceInfo& info, PacketDirection direction) const override;

private:
    static constexpr unsigned kReportBufferSize = kPacketBufferSize + 1;  // report ID + packet
    static constexpr unsigned kMaxDiscardedReports = 4096;

    CHidIO m_hidIO;
    std::array<std::uint8_t, kReportBufferSize> m_abyReport{};
};

}  // namespace zel
