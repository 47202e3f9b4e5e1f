/*
 * Opens the adapters on the bulk driver whose vendor and product appear in a device table, keeping
 * the open devices in the shared device list. It records in the search report the devices another
 * program holds and any listing error.
 */
#include "usb/bulk_usb.h"

#include <utility>

#include "link/products.h"

namespace zel {

CBulkUSB::CBulkUSB(std::shared_ptr<platform::IBulkBackend> backend)
    : CDeviceTransport("bulk"), m_pBackend(std::move(backend)) {}

bool CBulkUSB::OpenDevices(const DeviceTableEntry* table, std::uint16_t count) {
    // Closing and clearing first makes a repeated search start from an empty list and a fresh
    // report.
    CloseAll();
    m_searchReport.Clear();
    bool opened = false;
    std::vector<platform::BulkDeviceInfo> present;
    platform::ListingError error;
    if (m_pBackend != nullptr && table != nullptr &&
        m_pBackend->Enumerate(platform::BulkKind::BulkDriver, present, error)) {
        const std::span<const DeviceTableEntry> entries(table, count);
        for (const platform::BulkDeviceInfo& info : present) {
            if (FindProductMatch(entries, info.vendorId, info.productId) == nullptr) continue;
            platform::BulkOpenResult result = m_pBackend->Open(info.path);
            // A busy device is noted as held, and the next line still skips it.
            if (result.status == platform::OpenStatus::Busy) m_searchReport.NoteHeld(info);
            if (result.status != platform::OpenStatus::Ok || result.device == nullptr) continue;
            m_devices.Add(std::move(result.device), info.path);
            opened = true;
        }
    }
    // This runs even when Enumerate was never called (null backend or table); the listing error is
    // then left as constructed.
    m_searchReport.Note(error);
    SelectFirstDevice();
    return opened;
}

std::uint16_t CBulkUSB::PacketSizeOf(const platform::BulkDeviceInfo&, PacketDirection /*direction*/) const {
    // Every bulk device uses the same packet size in both directions.
    return link::kBulkPacketSize;
}

}  // namespace zel
