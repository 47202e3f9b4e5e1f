#pragma once
// The HID backend: what the HID transport needs of the system's HID devices. Implemented over the
// virtual USB bus (vbus_hid_backend.h) and, for real adapters, over hidraw (Linux) or the HID class
// driver (Windows).
//
// Threads: one thread at a time uses a device handle for Read and Write; Cancel may be called from
// any thread. Enumerate and Open may run on any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/usb_io.h"

namespace zel::platform {

// One HID interface as enumeration finds it.
struct HidDeviceInfo {
    std::string path;                 // what Open takes; stable while the device stays plugged
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;         // the USB interface number; -1 when the system reports none
    std::uint16_t inputReportLength = 0;   // bytes of one input report, report-ID byte included
    std::uint16_t outputReportLength = 0;  // bytes of one output report, report-ID byte included
    std::string serialNumber;         // may be empty
};

// An open HID interface. Closing (destruction) cancels whatever is pending, then releases it.
class IHidDevice {
public:
    virtual ~IHidDevice() = default;

    // Writes one output report: report[0] is the report ID (0 for devices without IDs), the rest
    // its data; callers pass exactly outputReportLength bytes.
    // Ok: the device took the whole report. Timeout: it was not taken within timeoutMs (nothing
    // stays queued). Disconnected: the device is gone. Cancelled: Cancel() ended it. Error: any
    // other failure (for example an empty report).
    virtual IoResult Write(std::span<const std::uint8_t> report, unsigned timeoutMs) = 0;

    // Reads one input report, report ID first, into `buffer`; `count` receives the bytes stored.
    // A report longer than the buffer is cut to the buffer's size. Reports are queued per handle
    // in arrival order: every open handle of one device receives its own copy of every report.
    // Ok: one report was read. Timeout: none arrived within timeoutMs (0 = do not wait); a report
    // arriving later is kept for the next Read. Disconnected: the device is gone; reported at once
    // (a hang-up is never waited out), also when reports were still queued. Cancelled, Error: as
    // for Write. `count` is 0 unless the result is Ok.
    virtual IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count,
                          unsigned timeoutMs) = 0;

    // Ends a Read or Write that another thread is waiting in, which then returns Cancelled.
    // Does nothing when no transfer is waiting. Safe from any thread.
    virtual void Cancel() = 0;

    virtual const HidDeviceInfo& Info() const = 0;
};

struct HidOpenResult {
    OpenStatus status = OpenStatus::Failed;
    std::unique_ptr<IHidDevice> device;  // set exactly when status is Ok
    std::string error;                   // why, when status is not Ok
};

class IHidBackend {
public:
    virtual ~IHidBackend() = default;

    // Lists the HID interfaces present now, in a stable order (by path on Linux and on the bus;
    // the system's enumeration order on Windows).
    // True with the list (possibly empty) on success; false with a clear reason in `error` when
    // the system's device list cannot be read (for the virtual bus: a bus folder that is not the
    // user's own private folder, which is also named in error.unsafeFolders). Interfaces that
    // cannot be described are left out.
    virtual bool Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) = 0;

    // Opens the interface at `path` for reading and writing. HID handles are shared: any number
    // of handles may be open on one interface at once, in this program or others.
    // Ok with the device; Failed when it is absent or refuses (Busy is reserved for backends whose
    // devices allow one holder, and never comes from HID devices that share).
    virtual HidOpenResult Open(const std::string& path) = 0;
};

}  // namespace zel::platform
