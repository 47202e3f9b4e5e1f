/*
 * Runs the HID search: it resets the transport's device list and the search report, lists the
 * interfaces through the backend, and opens each one the table matches, adding it to the list with
 * its path.
 */
#include "usb/hid_io.h"

#include <utility>
#include <vector>


namespace zel {

CHidIO::CHidIO(std::shared_ptr<platform::IHidBackend> backend, Devices& devices)
    : m_pBackend(std::move(backend)), m_devices(devices) {}

bool CHidIO::Open(bool separateHandles, const DeviceTableEntry* table, std::uint16_t count,
                  bool /*overlapped*/) {
    m_bSeparateHandles = separateHandles ? 1 : 0;
    m_devices.Clear();
    m_searchReport.Clear();
    // The list and the report are already empty here, so a failed search leaves nothing from an
    // earlier one.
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
        // A busy device is recorded as held, and the next line then skips it like any other failed
        // open.
        if (opened.status == platform::OpenStatus::Busy) m_searchReport.NoteHeld(info);
        if (opened.status != platform::OpenStatus::Ok || opened.device == nullptr) continue;
        // The report lengths are read from the opened device, not from the listing entry.
        const platform::HidDeviceInfo& caps = opened.device->Info();
        // A report must hold the report ID and at least one byte; otherwise the capabilities
        // are unusable and the device is skipped (its handle closes here).
        if (caps.inputReportLength < 2 || caps.outputReportLength < 2) continue;
        m_devices.Add(std::move(opened.device), info.path);
    }
    return matched;
}

}  // namespace zel
