#pragma once
// CWinUSB: the transport over the bulk IN/OUT pipes of adapters driven by a generic USB driver.
// The session owns two, one per port generation: each opens every such adapter it can, then keeps
// those whose vendor and product are in its table. Packets are the whole transfer: 64 bytes in
// generation 0, 512 in generation 1.

#include <memory>

#include "platform/bulk_backend.h"
#include "usb/usb_cmd.h"

namespace zel {

class CWinUSB final : public CUsbCmd {
public:
    explicit CWinUSB(std::shared_ptr<platform::IBulkBackend> backend);
    ~CWinUSB() override;  // CloseAll

    // Enumerate, open every device (one that is present but refuses, for example because another
    // program holds it, sets the open-failed flag; a held one of this table's products goes to
    // the search report), check that each has both pipes (one that does
    // not fails the whole open), drop those not in the table, select device 0. False, with
    // everything closed, when no device remains or any step failed.
    bool OpenDevices(const DeviceTableEntry* table, std::uint16_t count) override;
    void CloseOthers() override;
    void CloseAll() override;
    unsigned GetDeviceCount() const override;
    unsigned SelectDevice(unsigned index) override;
    unsigned GetSelectedIndex() const override;
    Area* GetShareArea() override;
    AreaList* GetShareAreas() override;
    bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;
    // Reports 0 bytes written (no caller uses the count).
    bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override;
    std::uint16_t GetPacketSize(int direction) const override;
    const char* GetKindName() const override { return "winusb"; }
    bool DescribeDevice(unsigned index, UsbDeviceDescription& description) const override;

    // 1 when the latest OpenDevices met a present device that refused to open.
    int GetOpenFailed() const { return m_bOpenFailed; }

private:
    platform::IBulkDevice* Selected() const;

    std::shared_ptr<platform::IBulkBackend> m_pBackend;
    DeviceList<platform::IBulkDevice> m_devices;  // with their descriptors and paths
    AreaList m_shareAreas;  // exactly one area
    int m_nSelectedIndex = -1;
    int m_bOpenFailed = 0;
};

}  // namespace zel
