#include "usb/bulk_usb.h"

#include <utility>

#include "link/products.h"
#include "usb/device_transfer.h"

namespace zel {

CBulkUSB::CBulkUSB(std::shared_ptr<platform::IBulkBackend> backend) : m_pBackend(std::move(backend)) {
    m_shareAreas.emplace_back();
}

CBulkUSB::~CBulkUSB() { CBulkUSB::CloseAll(); }

bool CBulkUSB::OpenDevices(const DeviceTableEntry* table, std::uint16_t count) {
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
            if (result.status == platform::OpenStatus::Busy) m_searchReport.NoteHeld(info);
            if (result.status != platform::OpenStatus::Ok || result.device == nullptr) continue;
            m_devices.Add(std::move(result.device), info.path);
            opened = true;
        }
    }
    m_searchReport.Note(error);
    SelectDevice(0);
    return opened;
}

void CBulkUSB::CloseOthers() { m_devices.CloseAllBut(m_nSelectedIndex); }

void CBulkUSB::CloseAll() {
    m_pCurrent = nullptr;
    m_devices.Clear();
}

unsigned CBulkUSB::GetDeviceCount() const { return m_devices.Count(); }

unsigned CBulkUSB::SelectDevice(unsigned index) {
    AttachCommandArea(m_devices.PathAt(index));
    const unsigned previous = m_nSelectedIndex;
    m_nSelectedIndex = index;
    m_pCurrent = m_devices.At(index);
    return previous;
}

unsigned CBulkUSB::GetSelectedIndex() const { return m_nSelectedIndex; }

CUsbCmd::Area* CBulkUSB::GetShareArea() { return &m_shareAreas.front(); }

CUsbCmd::AreaList* CBulkUSB::GetShareAreas() { return &m_shareAreas; }

bool CBulkUSB::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return Keep(ReadTransfer(m_pCurrent, buffer, len, count, timeoutMs));
}

bool CBulkUSB::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return Keep(WriteTransfer(m_pCurrent, buffer, len, count, timeoutMs));
}

std::uint16_t CBulkUSB::GetPacketSize(int /*direction*/) const {
    return m_nSelectedIndex < m_devices.Count() ? link::kBulkPacketSize : 0;
}

bool CBulkUSB::DescribeDevice(unsigned index, UsbDeviceDescription& description) const {
    return m_devices.Describe(index, description);
}

}  // namespace zel
