#pragma once
// Transfers by ReadFile and WriteFile on an overlapped read handle and write handle (one handle
// may serve both): the HID class driver's reports and the bulk driver's pipe files. Each transfer
// is bounded by its time-out and ended by Cancel; a device seen gone fails every later call at once.

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/usb_io.h"
#include "platform/win/device_interfaces.h"
#include "platform/win/overlapped_transfers.h"

namespace zel::platform::win {

// The codes a transfer on a USB device's handle fails with once the device is unplugged.
bool IsDeviceGoneCode(DWORD code);

class HandlePairIo {
public:
    // `write` invalid: `read` serves both directions.
    HandlePairIo(OwnedHandle read, OwnedHandle write);
    // Cancels pending transfers, then closes the handles.
    ~HandlePairIo();
    HandlePairIo(const HandlePairIo&) = delete;
    HandlePairIo& operator=(const HandlePairIo&) = delete;

    bool Ready() const { return m_transfers.Ready(); }

    // Writes all of `data`; Ok only when every byte went. `flush` then flushes the write handle
    // (the bulk driver's pipes want it; its failure does not undo the write).
    IoResult Write(std::span<const std::uint8_t> data, unsigned timeoutMs, bool flush);
    // One read into `buffer`; `count` receives the bytes read (0 unless Ok).
    IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs);
    void Cancel() { m_transfers.Cancel(); }

private:
    HANDLE WriteHandle() const { return m_write.Valid() ? m_write.Get() : m_read.Get(); }
    IoResult Judge(const TransferEnd& end);

    OwnedHandle m_read;
    OwnedHandle m_write;
    OverlappedTransfers m_transfers;
    std::atomic<bool> m_gone{false};
};

}  // namespace zel::platform::win
