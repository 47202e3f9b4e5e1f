#pragma once
// Results shared by the USB backends (HID and bulk, real or virtual): how a listing, an open and
// one transfer ended. The transports above turn them into their boolean results.

#include <string>
#include <vector>

namespace zel::platform {

// Why a device listing is not complete.
struct ListingError {
    std::string reason;  // every part of the list that could not be read, and why; "" when all could
    // Folders that devices are published in and that were refused as unsafe (a link, another
    // user's, open to others): each a reason for the user that names the folder. Their devices
    // are not listed.
    std::vector<std::string> unsafeFolders;

    // Records a part that could not be read.
    void Add(const std::string& why) { reason += (reason.empty() ? "" : "; ") + why; }
};

// How one read or write ended.
enum class IoResult {
    Ok,            // the whole transfer moved; the byte count is valid
    Timeout,       // nothing moved within the time-out; nothing stays pending afterwards
    Disconnected,  // the device is gone (unplugged, or its far end closed); every later call
                   // on this handle fails the same way at once
    Cancelled,     // Cancel() ended the transfer early
    Error,         // any other failure (bad arguments, a system error)
};

// How an open ended.
enum class OpenStatus {
    Ok,
    Busy,    // the device exists but another program holds it (one holder at a time)
    Failed,  // the device is absent, or cannot be opened for another reason
    Unusable,  // it opened, but does not offer the command channel its kind must (a WinUSB device
               // that cannot be initialised, or has no readable descriptor or no bulk pipe pair)
};

// Short English names for messages and test output ("ok", "time-out", "disconnected", ...).
const char* IoResultName(IoResult result);
const char* OpenStatusName(OpenStatus status);

}  // namespace zel::platform
