/*
 * Maps the transfer and open result enums to the short English names used in messages and test
 * output. A value outside the listed enumerators, such as one made by a cast, gives "unknown".
 */
#include "platform/usb_io.h"

namespace zel::platform {

const char* IoResultName(IoResult result) {
    switch (result) {
        case IoResult::Ok: return "ok";
        case IoResult::Timeout: return "time-out";
        case IoResult::Disconnected: return "disconnected";
        case IoResult::Cancelled: return "cancelled";
        case IoResult::Error: return "error";
    }
    return "unknown";
}

const char* OpenStatusName(OpenStatus status) {
    switch (status) {
        case OpenStatus::Ok: return "ok";
        case OpenStatus::Busy: return "busy";
        case OpenStatus::Failed: return "open failed";
        case OpenStatus::Unusable: return "unusable";
    }
    return "unknown";
}

}  // namespace zel::platform
