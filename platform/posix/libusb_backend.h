#pragma once
// The bulk backend for real devices: libusb-1.0.
//
// BulkKind::WinUsb lists interface 0 of every device of the Zel-Link vendors whose interface 0 is
// vendor-specific (class 0xFF) with a bulk IN and a bulk OUT endpoint: the adapters' generic-driver
// command channel. Paths read "usb:<bus>-<port>[.<port>...]:0". BulkKind::BulkDriver lists
// nothing: the maker's bulk driver does not exist on Linux (such adapters are reached through the
// virtual bus only).
//
// Open claims interface 0 (the kernel driver is never detached). A device that another process
// has claimed gives Busy ("open failed" to the transports); one bound to a kernel driver gives
// Failed. Transfers are asynchronous libusb transfers bounded by the caller's time-out, waited for
// in slices so that Cancel ends them; a vanished device gives Disconnected.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bulk_backend.h"

namespace zel::platform {

class LibusbBackend final : public IBulkBackend {
public:
    // `vendorIds`: whose devices are looked at; the default is the Zel-Link vendors.
    LibusbBackend();
    explicit LibusbBackend(std::vector<std::uint16_t> vendorIds);
    ~LibusbBackend() override;

    // False with a reason only when libusb cannot start; no USB devices at all is an empty list.
    bool Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, ListingError& error) override;
    BulkOpenResult Open(const std::string& path) override;

    struct Context;  // the libusb context, shared with the devices opened from it

private:
    std::shared_ptr<Context> m_context;
    std::vector<std::uint16_t> m_vendorIds;
};

}  // namespace zel::platform
