/*
 * Turns outcomes into the words used in trace lines and maps backend results onto outcomes.
 */
#include "usb/transfer_outcome.h"

namespace zel {

const char* TransferOutcomeName(TransferOutcome outcome) {
    switch (outcome) {
        case TransferOutcome::Ok: return "ok";
        case TransferOutcome::Timeout: return "time-out";
        case TransferOutcome::Disconnected: return "disconnected";
        case TransferOutcome::Cancelled: return "cancelled";
        case TransferOutcome::Error: return "error";
        case TransferOutcome::NoDevice: return "no device";
        case TransferOutcome::Malformed: return "malformed reply";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

TransferOutcome OutcomeOf(platform::IoResult result) {
    switch (result) {
        case platform::IoResult::Ok: return TransferOutcome::Ok;
        case platform::IoResult::Timeout: return TransferOutcome::Timeout;
        case platform::IoResult::Disconnected: return TransferOutcome::Disconnected;
        case platform::IoResult::Cancelled: return TransferOutcome::Cancelled;
        case platform::IoResult::Error: return TransferOutcome::Error;
    }
    // Any other backend value counts as Error; NoDevice and Malformed never come from this
    // mapping.
    return TransferOutcome::Error;
}

}  // namespace zel
