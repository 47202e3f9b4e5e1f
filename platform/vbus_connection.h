#pragma once
// The host's end of one connection to a virtual-bus device interface: connect and greeting, then
// one message per transfer, each bounded by a time-out, with cancel and hang-up detection. Shared
// by the virtual HID and bulk backends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/usb_io.h"

namespace zel::platform {

class VbusConnection {
public:
    // Connects to the socket at `path` and waits up to `timeoutMs` for the device's greeting.
    // Ok with the connection when it says "OK"; Busy when it says "BUSY" (another program holds
    // it); Failed with a reason when there is no such device, it does not answer, or it answers
    // anything else.
    static OpenStatus Connect(const std::string& path, unsigned timeoutMs,
                              std::unique_ptr<VbusConnection>& connection, std::string& error);

    ~VbusConnection();
    VbusConnection(const VbusConnection&) = delete;
    VbusConnection& operator=(const VbusConnection&) = delete;

    // One message out / in, with the results and contracts of IHidDevice::Write and ::Read.
    IoResult Send(std::span<const std::uint8_t> message, unsigned timeoutMs);
    IoResult Receive(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs);
    // Ends a Send or Receive waiting in another thread (it returns Cancelled); else nothing.
    void Cancel();

private:
    // The carrier of one connection: a socket on Linux (posix/), a named pipe on Windows (win/).
    struct Channel;
    explicit VbusConnection(std::unique_ptr<Channel> channel);

    std::unique_ptr<Channel> m_channel;
};

}  // namespace zel::platform
