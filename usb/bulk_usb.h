#pragma once
// CBulkUSB: the transport over the pipes of first-generation adapters bound to the maker's bulk
// driver. Matching devices are those whose vendor and product are in the table; each is opened
// once (read and write pipe together). Packets are 64 bytes, the whole transfer.

#include <memory>

#include "platform/bulk_backend.h"
#include "usb/usb_cmd.h"

namespace zel {

class CBulkUSB final : public CUsbCmd {
public:
    explicit CBulkUSB(std::shared_ptr<platform::IBulkBackend> backend);
    ~CBulkUSB() override;  // CloseAll

    // Opens every matching device that opens; devices that cannot be opened are skipped (those
    // another program holds go to the search report). Selects device 0. True when at least one
    // device is open.
    bool OpenDevices(const DeviceTableEntry* table, std::uint16_t count) override;
    void CloseOthers() override;
    void CloseAll() override;
    unsigned GetDeviceCount() const override;
    // An index beyond the list leaves no current pipe: the next Read or Write fails at once.
    unsigned SelectDevice(unsigned index) override;
    unsigned GetSelectedIndex() const override;
    Area* GetShareArea() override;
    AreaList* GetShareAreas() override;
    bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;
    bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;
    std::uint16_t GetPacketSize(int direction) const override;
    const char* GetKindName() const override { return "bulk"; }
    bool DescribeDevice(unsigned index, UsbDeviceDescription& description) const override;

private:
    std::shared_ptr<platform::IBulkBackend> m_pBackend;
    platform::IBulkDevice* m_pCurrent = nullptr;  // the selected device's pipes, or none
    unsigned m_nSelectedIndex = 0;
    DeviceList<platform::IBulkDevice> m_devices;  // each device's pipes, description and path
    AreaList m_shareAreas;  // exactly one area
};

}  // namespace zel
