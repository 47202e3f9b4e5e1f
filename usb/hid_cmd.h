#pragma once
// CHidCmd: the transport over HID reports. Every report starts with report ID 0, followed by the
// packet; P is the device's report length minus the report-ID byte (64 for every adapter).

#include <array>
#include <memory>

#include "usb/hid_io.h"
#include "usb/usb_cmd.h"

namespace zel {

class CHidCmd final : public CUsbCmd {
public:
    explicit CHidCmd(std::shared_ptr<platform::IHidBackend> backend);
    ~CHidCmd() override;  // CloseAll

    bool OpenDevices(const DeviceTableEntry* table, std::uint16_t count) override;
    void CloseOthers() override;
    void CloseAll() override;
    unsigned GetDeviceCount() const override;
    unsigned SelectDevice(unsigned index) override;
    unsigned GetSelectedIndex() const override;
    Area* GetShareArea() override;
    AreaList* GetShareAreas() override;
    // One report of len + 1 bytes; `count` gets the packet bytes that arrived (the report ID not
    // counted), so a reply's length field is always cut to bytes that really came.
    bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;
    bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;
    std::uint16_t GetPacketSize(int direction) const override;
    const char* GetKindName() const override { return "hid"; }
    bool DescribeDevice(unsigned index, UsbDeviceDescription& description) const override;

    const CHidIO& HidIO() const { return m_hidIO; }

protected:
    // Every handle of a HID device receives every input report, also the replies to other
    // programs' commands; those already queued are dropped before each command (without waiting).
    void DiscardStaleInput() override;

private:
    static constexpr unsigned kReportBufferSize = kPacketBufferSize + 1;  // report ID + packet
    static constexpr unsigned kMaxDiscardedReports = 4096;

    CHidIO m_hidIO;
    AreaList m_shareAreas;  // exactly one area
    std::array<std::uint8_t, kReportBufferSize> m_abyReport{};
};

}  // namespace zel
