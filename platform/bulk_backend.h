#pragma once
// The bulk backend: what the WinUSB and bulk-driver transports need of devices that carry their
// command channel on a pair of bulk endpoints. Implemented over the virtual USB bus
// (vbus_bulk_backend.h) and, for real adapters, over libusb (Linux) or WinUSB and the maker's bulk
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

// The two kinds of bulk devices, enumerated separately as the transports do.
enum class BulkKind {
    WinUsb,      // adapters whose bulk interface is driven by a generic USB driver
    BulkDriver,  // first-generation adapters with the maker's own bulk driver
};

// One bulk interface as enumeration finds it.
struct BulkDeviceInfo {
    std::string path;                // what Open takes; stable while the device stays plugged
    BulkKind kind = BulkKind::WinUsb;
    std::uint16_t vendorId = 0;      // from the device descriptor
    std::uint16_t productId = 0;
    int interfaceNumber = -1;
    // Bytes of one transfer, device to host and host to device. An opened device always tells
    // them; a listing may give 0 where the system tells them only once the device is open (WinUSB
    // on Windows).
    std::uint16_t inPacketSize = 0;
    std::uint16_t outPacketSize = 0;
    std::string serialNumber;        // may be empty
};

// An open bulk interface (its IN and OUT endpoints). Destruction cancels whatever is pending,
// then releases the device so another program may open it.
class IBulkDevice {
public:
    virtual ~IBulkDevice() = default;

    // One OUT transfer of exactly `packet` (callers pass outPacketSize bytes).
    // Ok: the device took all of it. Timeout: not taken within timeoutMs (nothing stays queued).
    // Disconnected: the device is gone; every later call fails the same way at once.
    // Cancelled: Cancel() ended it. Error: any other failure (for example an empty packet).
    virtual IoResult Write(std::span<const std::uint8_t> packet, unsigned timeoutMs) = 0;

    // One IN transfer into `buffer`; `count` receives the bytes stored (a device may send a short
    // transfer; a longer one is cut to the buffer's size).
    // Ok: one transfer arrived. Timeout: none within timeoutMs (0 = do not wait); a later one is
    // kept for the next Read. Disconnected: reported at once, never waited out, also when
    // transfers were still queued. Cancelled, Error: as for Write. `count` is 0 unless Ok.
    virtual IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count,
                          unsigned timeoutMs) = 0;

    // Ends a Read or Write that another thread is waiting in, which then returns Cancelled.
    // Does nothing when no transfer is waiting. Safe from any thread.
    virtual void Cancel() = 0;

    virtual const BulkDeviceInfo& Info() const = 0;
};

struct BulkOpenResult {
    OpenStatus status = OpenStatus::Failed;
    std::unique_ptr<IBulkDevice> device;  // set exactly when status is Ok
    std::string error;                    // why, when status is not Ok
};

class IBulkBackend {
public:
    virtual ~IBulkBackend() = default;

    // Lists the present interfaces of one kind, in a stable order (by path on Linux and on the
    // bus; the system's enumeration order on Windows).
    // True with the list (possibly empty) on success; false with a clear reason in `error` when
    // the system's device list cannot be read (an unsafe bus folder also in error.unsafeFolders,
    // as for HID). Interfaces that cannot be described are left out.
    virtual bool Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices,
                           ListingError& error) = 0;

    // Opens the interface at `path`. One holder at a time: while another handle (of any program)
    // holds it, the result is Busy, which the transports report as "open failed".
    // Ok with the device; Busy; Failed when it is absent or refuses for another reason.
    virtual BulkOpenResult Open(const std::string& path) = 0;
};

}  // namespace zel::platform
