#pragma once
// CHidIO: the open HID devices that match a device table, with their report lengths and paths,
// and report I/O on the selected one, each transfer bounded by a time-out.
//
// Each device gets one read/write handle that serves both directions. (Our backends open HID
// interfaces read/write and share them; a second, write-only handle would only collect its own
// copy of every input report that nobody reads.) The lists stay indexed together; a device closed
// by CloseOthers keeps its place as a closed entry.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid_backend.h"
#include "usb/device_table.h"

namespace zel {

class CHidIO {
public:
    explicit CHidIO(std::shared_ptr<platform::IHidBackend> backend);
    ~CHidIO();  // CloseAll
    CHidIO(const CHidIO&) = delete;
    CHidIO& operator=(const CHidIO&) = delete;

    // Enumerates the HID interfaces, opens every one that matches the table (first matching entry
    // decides) and whose report lengths are known; selects device 0. True as soon as one device
    // matched, even when none of the matching devices could be opened. The lists start empty;
    // callers close what they held first. `overlapped` is kept for the callers' vocabulary: every
    // transfer here is bounded by its time-out.
    bool Open(bool separateHandles, const DeviceTableEntry* table, std::uint16_t count, bool overlapped);

    // One input report (report ID first) of at most `len` bytes from the selected device; `count`
    // gets the bytes read. False on time-out (nothing stays pending), disconnect, error, or when
    // the selected device is absent or closed.
    bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs);
    // One output report of `len` bytes (report ID first); `count` gets `len` on success.
    bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs);

    // Cancels and closes every handle, then empties the lists.
    void CloseAll();
    // Cancels and closes every handle but the selected device's; the lists keep their length.
    void CloseOthers();

    unsigned GetDeviceCount() const { return static_cast<unsigned>(m_hDevices.size()); }
    unsigned GetSelectedIndex() const { return m_nSelectedIndex; }
    void SetSelectedIndex(unsigned index) { m_nSelectedIndex = index; }
    // Empty / 0 when `index` is out of range.
    std::string GetDevicePath(unsigned index) const;
    std::uint16_t GetInputReportLength(unsigned index) const;
    std::uint16_t GetOutputReportLength(unsigned index) const;
    std::uint16_t GetVendorId(unsigned index) const;
    std::uint16_t GetProductId(unsigned index) const;
    bool IsSeparateHandles() const { return m_bSeparateHandles != 0; }

private:
    platform::IHidDevice* Selected() const;

    std::shared_ptr<platform::IHidBackend> m_pBackend;
    unsigned m_nSelectedIndex = 0;
    int m_bSeparateHandles = 0;
    std::vector<std::unique_ptr<platform::IHidDevice>> m_hDevices;  // null once closed
    std::vector<platform::HidDeviceInfo> m_caps;  // report lengths, ids, as the device reported them
    std::vector<std::string> m_szDevicePaths;
};

}  // namespace zel
