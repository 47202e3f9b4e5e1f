#pragma once
// CDeviceTransport<Device>: the bookkeeping every transport shares, written once: the list of open
// devices of one backend kind, the selected device, the shared command area that follows the
// selection, the description of a listed device, the packet size of the selected one, and raw
// transfers on it. A transport adds only how it finds and opens its devices (OpenDevices), its
// packet size (PacketSizeOf) and its name (given to the constructor); HID also wraps each packet in a report.
//
// Nothing selected is kNoDevice, before the first selection and after CloseAll: no index names a
// device then, so transfers fail with NoDevice and the packet size is 0.

#include <memory>
#include <utility>

#include "usb/device_list.h"
#include "usb/device_transfer.h"
#include "usb/usb_cmd.h"

namespace zel {

template <class Device>
class CDeviceTransport : public CUsbCmd {
public:
    using Devices = DeviceList<Device>;
    using Info = typename Devices::Info;

    // `kindName`: "hid", "winusb" or "bulk", as listings show it.
    explicit CDeviceTransport(const char* kindName) : m_szKindName(kindName) { m_shareAreas.emplace_back(); }

    const char* GetKindName() const final { return m_szKindName; }

    void CloseOthers() override { m_devices.CloseAllBut(m_nSelectedIndex); }
    void CloseAll() override {
        m_devices.Clear();
        m_nSelectedIndex = kNoDevice;
    }
    unsigned GetDeviceCount() const override { return m_devices.Count(); }
    // An index beyond the list selects nothing to transfer on (and no shared area).
    unsigned SelectDevice(unsigned index) override {
        AttachCommandArea(m_devices.PathAt(index));
        return std::exchange(m_nSelectedIndex, index);
    }
    unsigned GetSelectedIndex() const override { return m_nSelectedIndex; }
    Area* GetShareArea() override { return &m_shareAreas.front(); }
    AreaList* GetShareAreas() override { return &m_shareAreas; }
    bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override {
        return Keep(ReadTransfer(SelectedDevice(), buffer, len, count, timeoutMs));
    }
    bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) override {
        return Keep(WriteTransfer(SelectedDevice(), buffer, len, count, timeoutMs));
    }
    std::uint16_t GetPacketSize(PacketDirection direction) const final {
        const Info* info = m_devices.InfoAt(m_nSelectedIndex);
        return info == nullptr ? 0 : PacketSizeOf(*info, direction);
    }
    bool DescribeDevice(unsigned index, UsbDeviceDescription& description) const override {
        return m_devices.Describe(index, description);
    }

protected:
    // P of a listed device in `direction`.
    virtual std::uint16_t PacketSizeOf(const Info& info, PacketDirection direction) const = 0;

    // The open selected device; null when nothing is selected or it was closed.
    Device* SelectedDevice() const { return m_devices.At(m_nSelectedIndex); }
    // After a search: device 0 when one was opened, else nothing.
    void SelectFirstDevice() { SelectDevice(m_devices.Empty() ? kNoDevice : 0); }

    Devices m_devices;

private:
    const char* m_szKindName;
    unsigned m_nSelectedIndex = kNoDevice;
    AreaList m_shareAreas;  // exactly one area: the selected device's
};

}  // namespace zel
