#pragma once
// Why a transport's last transfer ended as it did. The transports answer with a boolean, as the
// session expects; the outcome is kept beside it (as the error flag is), so that the packet trace,
// zelctl and the session can tell a pulled cable from a slow reply.

#include "platform/usb_io.h"

namespace zel {

enum class TransferOutcome {
    Ok,
    Timeout,       // nothing (or only replies to earlier commands) came within the time-out
    Disconnected,  // the device is gone: unplugged, or closed at its far end
    Cancelled,     // Cancel ended the transfer
    Error,         // refused: bad arguments, a system error, no shared record, unknown generation
    NoDevice,      // no open device is current (none selected, or it was closed)
    Malformed,     // a reply too short to hold its tag and length
};

// "ok", "time-out", "disconnected", "cancelled", "error", "no device", "malformed reply".
const char* TransferOutcomeName(TransferOutcome outcome);

// A backend's result in these terms.
TransferOutcome OutcomeOf(platform::IoResult result);

}  // namespace zel
