#pragma once
// What a transport's latest search saw but could not use, so that a missing adapter can be
// explained instead of reported as absent: devices of its table that another program holds (their
// open was refused as busy; they stay out of the device list, as every device that cannot be
// opened does), and folders of devices it refused as unsafe.

#include <string>
#include <vector>

#include "platform/usb_io.h"
#include "usb/device_list.h"

namespace zel {

struct SearchReport {
    std::vector<UsbDeviceDescription> held;
    std::vector<std::string> unsafeFolders;  // each a reason for the user that names the folder

    void Clear() {
        held.clear();
        unsafeFolders.clear();
    }
    // Keeps the unsafe folders a listing refused.
    void Note(const platform::ListingError& listing) {
        unsafeFolders.insert(unsafeFolders.end(), listing.unsafeFolders.begin(), listing.unsafeFolders.end());
    }
    // Keeps a device another program holds.
    template <class Info>
    void NoteHeld(const Info& info) {
        held.push_back({info.path, info.vendorId, info.productId});
    }
};

}  // namespace zel
