#pragma once
// A device of the generic WinUSB driver, opened as the command channel: interface 0's bulk IN and
// bulk OUT pipes through WinUSB.DLL.

#include <string>

#include "platform/bulk_backend.h"

namespace zel::platform::win {

// Opens the WinUSB interface at `path` (overlapped, sharing reading and writing), initialises
// WinUSB on it, reads the device descriptor and speed and finds interface 0's bulk pipe pair.
// Busy when another program holds the device; Unusable when it opened but one of those steps
// failed; Failed otherwise. Transfers are overlapped pipe transfers bounded by the caller's
// time-out (a late one is aborted); a write is followed by a flush of the device file.
BulkOpenResult OpenWinUsbDevice(const std::string& path);

// How an open that the system refused with `code` is reported: Busy when the device is held.
OpenStatus OpenRefusalStatus(unsigned long code);

}  // namespace zel::platform::win
