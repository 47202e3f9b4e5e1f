#pragma once
// The HID backend for real devices on Windows: the HID class driver through SetupAPI and HID.DLL.
//
// Enumerate lists the present interfaces of the HID class in the system's order. Each is opened
// for queries only (no access rights) to read its vendor and product ids (HidD_GetAttributes),
// its report lengths (HidP_GetCaps) and its serial number; an interface that does not answer is
// left out. The interface number is the one the path names ("mi_03" or "MI_03"; -1 for a device
// of one interface).
//
// Open gives a device with a read-only and a write-only handle, both overlapped and sharing
// reading and writing with every other holder (HID is never Busy). Transfers are bounded by the
// caller's time-out and ended by Cancel.

#include <memory>

#include "platform/hid_backend.h"
#include "platform/win/device_interfaces.h"

namespace zel::platform::win {

class HidClassBackend final : public IHidBackend {
public:
    bool Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) override;
    HidOpenResult Open(const std::string& path) override;
};

// A device over two handles already open (read, and write; the write one may be invalid, then
// the read one serves both): reads take one whole input report, writes are padded to the output
// report length. Used by Open; tests give it handles of their own.
std::unique_ptr<IHidDevice> MakeHidClassDevice(OwnedHandle read, OwnedHandle write, HidDeviceInfo info);

}  // namespace zel::platform::win
