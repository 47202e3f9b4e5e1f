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
    SelectDevice(0);
    return true;
}

void CWinUSB::CloseOthers() { m_devices.CloseAllBut(static_cast<std::size_t>(m_nSelectedIndex)); }

void CWinUSB::CloseAll() {
    m_devices.Clear();
    m_nSelectedIndex = -1;
}

unsigned CWinUSB::GetDeviceCount() const { return m_devices.Count(); }

unsigned CWinUSB::SelectDevice(unsigned index) {
    AttachCommandArea(m_devices.PathAt(index));
    const unsigned previous = static_cast<unsigned>(m_nSelectedIndex);
    m_nSelectedIndex = static_cast<int>(index);
    return previous;
}

unsigned CWinUSB::GetSelectedIndex() const { return static_cast<unsigned>(m_nSelectedIndex); }

CUsbCmd::Area* CWinUSB::GetShareArea() { return &m_shareAreas.front(); }

CUsbCmd::AreaList* CWinUSB::GetShareAreas() { return &m_shareAreas; }

platform::IBulkDevice* CWinUSB::Selected() const {
    return m_nSelectedIndex < 0 ? nullptr : m_devices.At(static_cast<std::size_t>(m_nSelectedIndex));
}

bool CWinUSB::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return Keep(ReadTransfer(Selected(), buffer, len, count, timeoutMs));
}

bool CWinUSB::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    // The count stays 0: no caller uses it.
    if (count != nullptr) *count = 0;
    return Keep(WriteTransfer(Selected(), buffer, len, nullptr, timeoutMs));
}

std::uint16_t CWinUSB::GetPacketSize(int /*direction*/) const {
    if (m_nSelectedIndex < 0 || static_cast<unsigned>(m_nSelectedIndex) >= m_devices.Count()) return 0;
    return static_cast<std::uint16_t>(link::WinUsbPacketSize(m_nPortGeneration));
}

bool CWinUSB::DescribeDevice(unsigned index, UsbDeviceDescription& description) const {
    return m_devices.Describe(index, description);
}

}  // namespace zel
