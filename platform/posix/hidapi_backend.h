#pragma once
// The HID backend for real devices: hidapi's hidraw implementation, which leaves the kernel's HID
// driver attached (nothing is detached or claimed; any number of handles may be open at once).
//
// Report lengths: hidapi 0.13 cannot tell them, so they come from the device's report descriptor
// in sysfs (/sys/class/hidraw/<node>/device/report_descriptor); when that cannot be read or parsed
// both lengths are taken as 65 (report ID plus 64 bytes, the size of every Zel-Link report).
//
// Transfers: Read waits in slices of at most 50 ms so that Cancel is seen; Write is a write to the
// hidraw node, which the kernel bounds by its own output time-out (5 s for USB devices) rather
// than by the caller's.

#include "platform/hid_backend.h"

namespace zel::platform {

class HidapiBackend final : public IHidBackend {
public:
    HidapiBackend() = default;

    // All HID interfaces hidapi lists. True with an empty list when there are none (or the system
    // has no hidraw devices at all); false only when hidapi cannot start.
    bool Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) override;
    HidOpenResult Open(const std::string& path) override;
};

// The report lengths of a hidraw node ("/dev/hidraw3") from its descriptor in sysfs; false when
// it cannot be read or parsed.
bool HidrawReportLengths(const std::string& devicePath, std::uint16_t& input, std::uint16_t& output,
                         bool& numbered);

}  // namespace zel::platform
