#pragma once
// The host's end of one connection to a virtual-bus device interface: connect and greeting, then
// one message per transfer, each bounded by a time-out, with cancel and hang-up detection. Shared
// by the virtual HID and bulk backends.

#include <atomic>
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
    VbusConnection(int socketFd, int cancelFd);
    // Waits for `events` on the socket: Ok when ready, else the reason it cannot go on. A
    // hang-up wins over queued data unless `queuedFirst` (used for the greeting, which a busy
    // device sends right before it closes).
    IoResult WaitFor(short events, unsigned timeoutMs, bool queuedFirst);
    IoResult ReceiveMessage(std::span<std::uint8_t> buffer, std::size_t& count,
                            unsigned timeoutMs, bool queuedFirst);

    int m_socket;
    int m_cancel;  // eventfd, signalled by Cancel
    std::atomic<int> m_waiting{0};
    bool m_gone = false;  // a hang-up was seen: every later call fails at once
};

}  // namespace zel::platform
