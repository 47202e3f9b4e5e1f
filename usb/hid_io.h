#pragma once
// CHidIO: the search for HID adapters: every HID interface that matches a device table is opened
// into the transport's device list, with its report lengths and path.
//
// Each device gets one read/write handle that serves both directions. (Our backends open HID
// interfaces read/write and share them; a second, write-only handle would only collect its own
// copy of every input report that nobody reads.)

#include <cstdint>
#include <memory>

#include "platform/hid_backend.h"
#include "usb/device_list.h"
#include "usb/device_table.h"
#include "usb/search_report.h"

namespace zel {

class CHidIO {
public:
    using Devices = DeviceList<platform::IHidDevice>;

    // `devices` is the transport's list; it outlives this object.
    CHidIO(std::shared_ptr<platform::IHidBackend> backend, Devices& devices);
    CHidIO(const CHidIO&) = delete;
    CHidIO& operator=(const CHidIO&) = delete;

    // Empties the list, enumerates the HID interfaces and opens every one that matches the table
    // (first matching entry decides) and whose report lengths are known. True as soon as one
    // device matched, even when none of the matching devices could be opened. `overlapped` is kept
    // for the callers' vocabulary: every transfer is bounded by its time-out. Matching devices that
    // another program holds, and unsafe device folders, go to the search report.
    bool Open(bool separateHandles, const DeviceTableEntry* table, std::uint16_t count, bool overlapped);

    // What the latest Open saw but could not use.
    const SearchReport& GetSearchReport() const { return m_searchReport; }

private:
    std::shared_ptr<platform::IHidBackend> m_pBackend;
    Devices& m_devices;
    int m_bSeparateHandles = 0;
    SearchReport m_searchReport;
};

}  // namespace zel
