#include "usb/win_usb.h"

#include <utility>

#include "link/products.h"

namespace zel {

CWinUSB::CWinUSB(std::shared_ptr<platform::IBulkBackend> backend)
    : CDeviceTransport("winusb"), m_pBackend(std::move(backend)) {}

bool CWinUSB::OpenDevices(const DeviceTableEntry* table, std::uint16_t count) {
    m_devices.Clear();
    m_bOpenFailed = 0;
    m_searchReport.Clear();
    if (m_pBackend == nullptr || table == nullptr) return false;

    std::vector<platform::BulkDeviceInfo> present;
    platform::ListingError error;
    const bool listed = m_pBackend->Enumerate(platform::BulkKind::WinUsb, present, error);
    m_searchReport.Note(error);
    if (!listed) {
        CloseAll();
        return false;
    }
    const std::span<const DeviceTableEntry> entries(table, count);
    bool initialised = true;
    for (const platform::BulkDeviceInfo& info : present) {
        platform::BulkOpenResult opened = m_pBackend->Open(info.path);
        // Opened but not usable: one such device fails the whole open (the session then looks
        // on the other transports).
        if (opened.status == platform::OpenStatus::Unusable) {
            initialised = false;
            continue;
        }
        if (opened.status != platform::OpenStatus::Ok || opened.device == nullptr) {
            m_bOpenFailed = 1;
            // Held elsewhere: reported by the transport whose products it is (the listing tells
            // them, as the descriptor does for an open device).
            if (opened.status == platform::OpenStatus::Busy &&
                FindProductMatch(entries, info.vendorId, info.productId) != nullptr) {
                m_searchReport.NoteHeld(info);
            }
            continue;
        }
        // Every device needs both pipes; one without them fails the whole open.
        const platform::BulkDeviceInfo& descriptor = opened.device->Info();
        if (descriptor.inPacketSize == 0 || descriptor.outPacketSize == 0) initialised = false;
        m_devices.Add(std::move(opened.device), info.path);
    }
    if (!initialised || m_devices.Empty()) {
        CloseAll();
        return false;
    }
    for (std::size_t i = m_devices.Count(); i-- > 0;) {
        const platform::BulkDeviceInfo& descriptor = *m_devices.InfoAt(i);
        if (FindProductMatch(entries, descriptor.vendorId, descriptor.productId) == nullptr) m_devices.Erase(i);
    }
    if (m_devices.Empty()) {
        CloseAll();
        return false;
    }
    SelectFirstDevice();
    return true;
}

std::uint16_t CWinUSB::PacketSizeOf(const platform::BulkDeviceInfo&, PacketDirection /*direction*/) const {
    return static_cast<std::uint16_t>(link::WinUsbPacketSize(m_nPortGeneration));
}

}  // namespace zel
