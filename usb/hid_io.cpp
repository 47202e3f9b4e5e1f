#include "usb/hid_io.h"

#include <utility>
#include <vector>

#include "usb/device_transfer.h"

namespace zel {

CHidIO::CHidIO(std::shared_ptr<platform::IHidBackend> backend) : m_pBackend(std::move(backend)) {}

bool CHidIO::Open(bool separateHandles, const DeviceTableEntry* table, std::uint16_t count,
                  bool /*overlapped*/) {
    m_bSeparateHandles = separateHandles ? 1 : 0;
    m_devices.Clear();
    m_searchReport.Clear();
    m_nSelectedIndex = 0;
    if (m_pBackend == nullptr || table == nullptr) return false;

    std::vector<platform::HidDeviceInfo> present;
    platform::ListingError error;
    const bool listed = m_pBackend->Enumerate(present, error);
    m_searchReport.Note(error);
    if (!listed) return false;
    const std::span<const DeviceTableEntry> entries(table, count);
    bool matched = false;
    for (const platform::HidDeviceInfo& info : present) {
        if (FindHidMatch(entries, info.vendorId, info.productId, info.interfaceNumber) == nullptr) continue;
        matched = true;
        platform::HidOpenResult opened = m_pBackend->Open(info.path);
        if (opened.status == platform::OpenStatus::Busy) m_searchReport.NoteHeld(info);
        if (opened.status != platform::OpenStatus::Ok || opened.device == nullptr) continue;
        const platform::HidDeviceInfo& caps = opened.device->Info();
        // A report must hold the report ID and at least one byte; otherwise the capabilities
        // are unusable and the device is skipped (its handle closes here).
        if (caps.inputReportLength < 2 || caps.outputReportLength < 2) continue;
        m_devices.Add(std::move(opened.device), info.path);
    }
    return matched;
}

bool CHidIO::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    m_nLastOutcome = ReadTransfer(m_devices.At(m_nSelectedIndex), buffer, len, count, timeoutMs);
    return m_nLastOutcome == TransferOutcome::Ok;
}

bool CHidIO::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    m_nLastOutcome = WriteTransfer(m_devices.At(m_nSelectedIndex), buffer, len, count, timeoutMs);
    return m_nLastOutcome == TransferOutcome::Ok;
}

std::string CHidIO::GetDevicePath(unsigned index) const {
    const std::string* path = m_devices.PathAt(index);
    return path != nullptr ? *path : std::string();
}

}  // namespace zel
