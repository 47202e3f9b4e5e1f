#pragma once
// Results shared by the USB backends (HID and bulk, real or virtual): how an open and how one
// transfer ended. The transports above turn them into their boolean results.

namespace zel::platform {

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
};

// Short English names for messages and test output ("ok", "time-out", "disconnected", ...).
const char* IoResultName(IoResult result);
const char* OpenStatusName(OpenStatus status);

}  // namespace zel::platform
