#include "usb/hid_io.h"

#include <utility>

#include "usb/device_transfer.h"

namespace zel {

CHidIO::CHidIO(std::shared_ptr<platform::IHidBackend> backend) : m_pBackend(std::move(backend)) {}

CHidIO::~CHidIO() { CloseAll(); }

bool CHidIO::Open(bool separateHandles, const DeviceTableEntry* table, std::uint16_t count,
                  bool /*overlapped*/) {
    m_bSeparateHandles = separateHandles ? 1 : 0;
    m_hDevices.clear();
    m_caps.clear();
    m_szDevicePaths.clear();
    m_nSelectedIndex = 0;
    if (m_pBackend == nullptr || table == nullptr) return false;

    std::vector<platform::HidDeviceInfo> present;
    std::string error;
    if (!m_pBackend->Enumerate(present, error)) return false;
    const std::span<const DeviceTableEntry> entries(table, count);
    bool matched = false;
    for (const platform::HidDeviceInfo& info : present) {
        if (FindHidMatch(entries, info.vendorId, info.productId, info.interfaceNumber) == nullptr) continue;
        matched = true;
        platform::HidOpenResult opened = m_pBackend->Open(info.path);
        if (opened.status != platform::OpenStatus::Ok || opened.device == nullptr) continue;
        const platform::HidDeviceInfo& caps = opened.device->Info();
        // A report must hold the report ID and at least one byte; otherwise the capabilities
        // are unusable and the device is skipped (its handle closes here).
        if (caps.inputReportLength < 2 || caps.outputReportLength < 2) continue;
        m_caps.push_back(caps);
        m_hDevices.push_back(std::move(opened.device));
        m_szDevicePaths.push_back(info.path);
    }
    m_nSelectedIndex = 0;
    return matched;
}

platform::IHidDevice* CHidIO::Selected() const {
    return m_nSelectedIndex < m_hDevices.size() ? m_hDevices[m_nSelectedIndex].get() : nullptr;
}

bool CHidIO::Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return ReadTransfer(Selected(), buffer, len, count, timeoutMs);
}

bool CHidIO::Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    return WriteTransfer(Selected(), buffer, len, count, timeoutMs);
}

void CHidIO::CloseAll() {
    for (auto& device : m_hDevices) {
        if (device != nullptr) device->Cancel();
    }
    m_hDevices.clear();
    m_caps.clear();
    m_szDevicePaths.clear();
}

void CHidIO::CloseOthers() {
    for (std::size_t i = 0; i < m_hDevices.size(); ++i) {
        if (i == m_nSelectedIndex || m_hDevices[i] == nullptr) continue;
        m_hDevices[i]->Cancel();
        m_hDevices[i].reset();
    }
}

std::string CHidIO::GetDevicePath(unsigned index) const {
    return index < m_szDevicePaths.size() ? m_szDevicePaths[index] : std::string();
}

std::uint16_t CHidIO::GetInputReportLength(unsigned index) const {
    return index < m_caps.size() ? m_caps[index].inputReportLength : 0;
}

std::uint16_t CHidIO::GetOutputReportLength(unsigned index) const {
    return index < m_caps.size() ? m_caps[index].outputReportLength : 0;
}

std::uint16_t CHidIO::GetVendorId(unsigned index) const {
    return index < m_caps.size() ? m_caps[index].vendorId : 0;
}

std::uint16_t CHidIO::GetProductId(unsigned index) const {
    return index < m_caps.size() ? m_caps[index].productId : 0;
}

}  // namespace zel
