#pragma once
// Lists the device interfaces published on a virtual USB bus folder.

#include <string>
#include <vector>

#include "platform/usb_io.h"
#include "platform/vbus_layout.h"

namespace zel::platform {

struct VbusEntry {
    std::string socketPath;  // the device's path, as the host reports it
    VbusDeviceName name;
    VbusDescription description;
};

// Reads the bus folder: every socket whose name has the bus form and whose description file is
// present, readable and agrees with the name (vendor, product, interface), sorted by path. Entries
// that fail any of this are left out (a device being published or removed right now looks like
// that for a moment). A missing folder is an empty bus. False with a clear reason when the folder
// cannot be read, or is not the user's own private folder (then also in error.unsafeFolders).
bool ScanVbus(const std::string& dir, std::vector<VbusEntry>& entries, ListingError& error);

// Reads the description of the device whose socket is at `socketPath`.
bool ReadVbusDescription(const std::string& socketPath, VbusDescription& description,
                         std::string& error);

}  // namespace zel::platform
