#pragma once
// The virtual bus's greeting: the one message a device end sends each peer that connects, before
// any transfer. Other programs publish and read it, so it is fixed:
//
//   "OK"    the peer may use the device: always for hid (shared by every connection); for winusb
//           and bulk when nobody holds the device, and the peer then holds it
//   "BUSY"  winusb or bulk held by another connection; the device end closes after it
//
// Both carriers of the bus (a socket on Linux, a named pipe on Windows) greet by GreetVbusPeer;
// the host reads the greeting with VbusGreetingStatus.

#include <string>
#include <string_view>

#include "platform/usb_io.h"
#include "platform/vbus_layout.h"

namespace zel::platform {

inline constexpr std::string_view kVbusReplyOk = "OK";
inline constexpr std::string_view kVbusReplyBusy = "BUSY";

// What a device end answers a peer that connects.
struct VbusGreeting {
    std::string_view text;  // kVbusReplyOk or kVbusReplyBusy, sent as one message
    bool holds = false;     // the peer now holds the device (winusb, bulk)

    bool Refused() const { return text == kVbusReplyBusy; }
};

// The greeting for a new peer of a `kind` device; `held`: another connection holds it. A holder
// that has already hung up must be let go before asking, so that a program that closes and
// reopens at once does not find its own old connection holding the device.
VbusGreeting GreetVbusPeer(VbusKind kind, bool held);

// What a device end's first message, `said`, means for opening it: Ok, Busy (another program holds
// it) or Failed; `error` names the endpoint `path` otherwise.
OpenStatus VbusGreetingStatus(std::string_view said, const std::string& path, std::string& error);

}  // namespace zel::platform
