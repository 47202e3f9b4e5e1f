/*
 * Holds both ends of the greeting rule. A device end picks its reply from the interface's kind and
 * whether someone already holds it, and the host turns the reply it read into an open status,
 * naming the endpoint in the error.
 */
#include "platform/vbus_greeting.h"

namespace zel::platform {

VbusGreeting GreetVbusPeer(VbusKind kind, bool held) {
    if (kind == VbusKind::Hid) return {kVbusReplyOk, false};
    if (held) return {kVbusReplyBusy, false};
    return {kVbusReplyOk, true};
}

OpenStatus VbusGreetingStatus(std::string_view said, const std::string& path, std::string& error) {
    if (said == kVbusReplyBusy) {
        error = path + " is held by another program";
        return OpenStatus::Busy;
    }
    if (said != kVbusReplyOk) {
        error = "unexpected greeting from " + path;
        return OpenStatus::Failed;
    }
    return OpenStatus::Ok;
}

}  // namespace zel::platform
