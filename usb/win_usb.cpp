#include "usb/win_usb.h"

#include <utility>

#include "link/products.h"
#include "usb/device_transfer.h"

namespace zel {

CWinUSB::CWinUSB(std::shared_ptr<platform::IBulkBackend> backend) : m_pBackend(std::move(backend)) {
    m_shareAreas.emplace_back();
}

CWinUSB::~CWinUSB() { CWinUSB::CloseAll(); }

bool CWinUSB::OpenDevices(const DeviceTableEntry* table, std::uint16_t count) {
    m_devices.clear();
    m_szDevicePaths.clear();
    m_bOpenFailed = 0;
    if (m_pBackend == nullptr || table == nullptr) return false;

    std::vector<platform::BulkDeviceInfo> present;
    std::string error;
    if (!m_pBackend->Enumerate(platform::BulkKind::WinUsb, present, error)) {
        CloseAll();
        return false;
    }
    for (const platform::BulkDeviceInfo& info : present) {
        platform::BulkOpenResult opened = m_pBackend->Open(info.path);
        if (opened.status != platform::OpenStatus::Ok || opened.device == nullptr) {
            m_bOpenFailed = 1;
            continue;
        }
        const platform::BulkDeviceInfo descriptor = opened.device->Info();
        m_devices.push_back({std::move(opened.device), descriptor});
        m_szDevicePaths.push_back(info.path);
    }
    // Every device needs both pipes; one without them fails the whole open.
    bool initialised = !m_devices.empty();
    for (const DeviceRecord& record : m_devices) {
        if (record.descriptor.inPacketSize == 0 || record.descriptor.outPacketSize == 0) initialised = false;
    }
    if (!initialised) {
        CloseAll();
        return false;
    }
    const std::span<const DeviceTableEntry> entries(table, count);
    for (std::size_t i = m_devices.size(); i-- > 0;) {
        const platform::BulkDeviceInfo& descriptor = m_devices[i].descriptor;
        if (FindProductMatch(entries, descriptor.vendorId, descriptor.productId) != nullptr) continue;
        m_devices.erase(m_devices.begin() + static_cast<std::ptrdiff_t>(i));  // closes it
        m_szDevicePaths.erase(m_szDevicePaths.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (m_devices.empty()) {
        CloseAll();
        return false;
    }
    SelectDevice(0);
    return true;
}

void CWinUSB::CloseOthers() {
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        if (static_cast<int>(i) == m_nSelectedIndex) continue;
        m_devices[i].device.reset();
    }
}

void CWinUSB::CloseAll() {
    m_devices.clear();
    m_szDevicePaths.clear();
    m_nSelectedIndex = -1;
}

unsigned CWinUSB::GetDeviceCount() const { return static_cast<unsigned>(m_devices.size()); }

unsigned CWinUSB::SelectDevice(unsigned index) {
    Area& area = m_shareAreas.front();
    area.CloseArea();
    const unsigned previous = static_cast<unsigned>(m_nSelectedIndex);
    m_nSelectedIndex = static_cast<int>(index);
    if (index < m_devices.size()) {
        area.SetName(CommandAreaBaseName(m_szDevicePaths[index]));
        area.OpenArea();
    }
    return previous;
}

unsigned CWinUSB::GetSelectedIndex() const { return static_cast<unsigned>(m_nSelectedIndex); }

CUsbCmd::Area* CWinUSB::GetShareArea() { return &m_shareAreas.front(); }

CUsbCmd::AreaList* CWinUSB::GetShareAreas() { return &m_shareAreas; }

platform::IBulkDevice* CWinUSB::Selected() const {
    if (m_nSelectedIndex < 0 || static_cast<std::size_t>(m_nSelectedIndex) >= m_devices.size()) return nullptr;
    return m_devices[static_cast<std::size_t>(m_nSelectedIndex)].device.get();
}

bool CWinUSB::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return ReadTransfer(Selected(), buffer, len, count, timeoutMs);
}

bool CWinUSB::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    // The count stays 0: no caller uses it.
    if (count != nullptr) *count = 0;
    return WriteTransfer(Selected(), buffer, len, nullptr, timeoutMs);
}

std::uint16_t CWinUSB::GetPacketSize(int /*direction*/) const {
    if (m_nSelectedIndex < 0 || static_cast<std::size_t>(m_nSelectedIndex) >= m_devices.size()) return 0;
    
    if (m_nPortGeneration == 0) return link::kWinUsbGen0PacketSize;
    if (m_nPortGeneration == 1) return link::kWinUsbGen1PacketSize;
    return 0;
}

bool CWinUSB::DescribeDevice(unsigned index, UsbDeviceDescription& description) const {
    if (index >= m_devices.size()) return false;
    description.path = m_szDevicePaths[index];
    description.vendorId = m_devices[index].descriptor.vendorId;
    description.productId = m_devices[index].descriptor.productId;
    return true;
}

}  // namespace zel
