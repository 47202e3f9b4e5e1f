#pragma once
// CHidIO: the open HID devices that match a device table, with their report lengths and paths,
// and report I/O on the selected one, each transfer bounded by a time-out.
//
// Each device gets one read/write handle that serves both directions. (Our backends open HID
// interfaces read/write and share them; a second, write-only handle would only collect its own
// copy of every input report that nobody reads.) A device closed by CloseOthers keeps its place
// in the list as a closed entry.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/hid_backend.h"
#include "usb/device_list.h"
#include "usb/device_table.h"
#include "usb/search_report.h"
#include "usb/transfer_outcome.h"

namespace zel {

class CHidIO {
public:
    using Devices = DeviceList<platform::IHidDevice>;

    explicit CHidIO(std::shared_ptr<platform::IHidBackend> backend);
    ~CHidIO() = default;  // the list closes every device
    CHidIO(const CHidIO&) = delete;
    CHidIO& operator=(const CHidIO&) = delete;

    // Enumerates the HID interfaces, opens every one that matches the table (first matching entry
    // decides) and whose report lengths are known; selects device 0. True as soon as one device
    // matched, even when none of the matching devices could be opened. The list starts empty;
    // callers close what they held first. `overlapped` is kept for the callers' vocabulary: every
    // transfer here is bounded by its time-out. Matching devices that another program holds, and
    // unsafe device folders, go to the search report.
    bool Open(bool separateHandles, const DeviceTableEntry* table, std::uint16_t count, bool overlapped);

    // One input report (report ID first) of at most `len` bytes from the selected device; `count`
    // gets the bytes read. False on time-out (nothing stays pending), disconnect, error, or when
    // the selected device is absent or closed.
    bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs);
    // One output report of `len` bytes (report ID first); `count` gets `len` on success.
    bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs);
    // How the last Read or Write ended.
    TransferOutcome GetLastOutcome() const { return m_nLastOutcome; }

    // Cancels and closes every handle, then empties the list.
    void CloseAll() { m_devices.Clear(); }
    // Cancels and closes every handle but the selected device's; the list keeps its length.
    void CloseOthers() { m_devices.CloseAllBut(m_nSelectedIndex); }

    unsigned GetDeviceCount() const { return m_devices.Count(); }
    unsigned GetSelectedIndex() const { return m_nSelectedIndex; }
    void SetSelectedIndex(unsigned index) { m_nSelectedIndex = index; }
    // Empty when `index` is out of range.
    std::string GetDevicePath(unsigned index) const;
    // The devices with their report lengths and ids as each reported them, and their paths.
    const Devices& GetDevices() const { return m_devices; }
    bool IsSeparateHandles() const { return m_bSeparateHandles != 0; }
    // What the latest Open saw but could not use.
    const SearchReport& GetSearchReport() const { return m_searchReport; }

private:
    std::shared_ptr<platform::IHidBackend> m_pBackend;
    unsigned m_nSelectedIndex = 0;
    int m_bSeparateHandles = 0;
    Devices m_devices;
    TransferOutcome m_nLastOutcome = TransferOutcome::Ok;
    SearchReport m_searchReport;
};

}  // namespace zel
