#pragma once
// The bulk backend for real devices on Windows, both kinds through SetupAPI:
//
// BulkKind::WinUsb lists the first interface of the adapters' WinUSB class that each present
// device offers. The ids in the listing come from the path (the device is not opened to list it,
// so one held elsewhere is still listed); the packet sizes are 0 until it is opened, when the
// device descriptor and the pipes tell them (winusb_device.h).
//
// BulkKind::BulkDriver lists the interfaces of the maker's bulk driver's class that open (a
// probe, closed again) and whose path names a vendor and product ("VID_0416", "PID_511C" in any
// case). Open opens the two pipe files, "<path>\PIPE00" for reading and "<path>\PIPE01" for
// writing, each shared only with others of its own direction; a write is followed by a flush.
//
// Open tells the kind from the interface class the path ends in.

#include "platform/bulk_backend.h"

namespace zel::platform::win {

class WinBulkBackend final : public IBulkBackend {
public:
    bool Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, ListingError& error) override;
    BulkOpenResult Open(const std::string& path) override;
};

}  // namespace zel::platform::win
