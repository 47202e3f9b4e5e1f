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
    m_pCurrent = nullptr;
    m_hPipes.clear();
    m_infos.clear();
    m_szDevicePaths.clear();
    bool opened = false;
    std::vector<platform::BulkDeviceInfo> present;
    std::string error;
    if (m_pBackend != nullptr && table != nullptr &&
        m_pBackend->Enumerate(platform::BulkKind::BulkDriver, present, error)) {
        const std::span<const DeviceTableEntry> entries(table, count);
        for (const platform::BulkDeviceInfo& info : present) {
            if (FindProductMatch(entries, info.vendorId, info.productId) == nullptr) continue;
            platform::BulkOpenResult result = m_pBackend->Open(info.path);
            if (result.status != platform::OpenStatus::Ok || result.device == nullptr) continue;
            m_infos.push_back(result.device->Info());
            m_hPipes.push_back(std::move(result.device));
            m_szDevicePaths.push_back(info.path);
            opened = true;
        }
    }
    SelectDevice(0);
    return opened;
}

void CBulkUSB::CloseOthers() {
    for (std::size_t i = 0; i < m_hPipes.size(); ++i) {
        if (i != m_nSelectedIndex) m_hPipes[i].reset();
    }
}

void CBulkUSB::CloseAll() {
    m_pCurrent = nullptr;
    m_hPipes.clear();
    m_infos.clear();
    m_szDevicePaths.clear();
}

unsigned CBulkUSB::GetDeviceCount() const { return static_cast<unsigned>(m_hPipes.size()); }

unsigned CBulkUSB::SelectDevice(unsigned index) {
    Area& area = m_shareAreas.front();
    area.CloseArea();
    const unsigned previous = m_nSelectedIndex;
    m_nSelectedIndex = index;
    if (index < m_hPipes.size()) {
        m_pCurrent = m_hPipes[index].get();
        area.SetName(CommandAreaBaseName(m_szDevicePaths[index]));
        area.OpenArea();
    } else {
        m_pCurrent = nullptr;
    }
    return previous;
}

unsigned CBulkUSB::GetSelectedIndex() const { return m_nSelectedIndex; }

CUsbCmd::Area* CBulkUSB::GetShareArea() { return &m_shareAreas.front(); }

CUsbCmd::AreaList* CBulkUSB::GetShareAreas() { return &m_shareAreas; }

bool CBulkUSB::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return ReadTransfer(m_pCurrent, buffer, len, count, timeoutMs);
}

bool CBulkUSB::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return WriteTransfer(m_pCurrent, buffer, len, count, timeoutMs);
}

std::uint16_t CBulkUSB::GetPacketSize(int /*direction*/) const {
    return m_nSelectedIndex < m_hPipes.size() ? link::kBulkPacketSize : 0;
}

bool CBulkUSB::DescribeDevice(unsigned index, UsbDeviceDescription& description) const {
    if (index >= m_hPipes.size()) return false;
    description.path = m_szDevicePaths[index];
    description.vendorId = m_infos[index].vendorId;
    description.productId = m_infos[index].productId;
    return true;
}

}  // namespace zel
