#pragma once
// Publishes one device interface on the virtual USB bus: its endpoint (a socket on Linux; on
// Windows a file naming the interface's pipe) and description file, the greeting (who may use the
// device: vbus_greeting.h), and the transfers. HID interfaces send every input report to all
// their connections; winusb and bulk interfaces to their one holder. Unpublishing (unplugging)
// removes both files and closes every connection.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/vbus_layout.h"
#include "platform/event_loop.h"

namespace zel::platform {

class VbusPublisher {
public:
    using TransferHandler = std::function<void(std::span<const std::uint8_t> transfer)>;

    VbusPublisher(EventLoop& loop, std::string busDir, VbusDeviceName name,
                  VbusDescription description, TransferHandler onTransfer);
    ~VbusPublisher();
    VbusPublisher(const VbusPublisher&) = delete;
    VbusPublisher& operator=(const VbusPublisher&) = delete;

    // Creates the endpoint (taking over a stale one left by a program that died) and then the
    // description file. False with a clear reason when the name is in use or the folder refuses.
    bool Publish(std::string& error);
    void Unpublish();
    bool Published() const;

    // One transfer to the host: to every connection (HID) or to the holder (winusb, bulk). A
    // connection that does not read keeps at most a bounded queue; the oldest transfers go first.
    void Send(std::vector<std::uint8_t> transfer);

    std::string SocketPath() const;
    std::size_t ConnectionCount() const;

private:
    // The carrier: a listening socket and its connections (posix/), or a named pipe's instances
    // on the loop's completion port (win/).
    struct Carrier;
    std::unique_ptr<Carrier> m_carrier;
};

}  // namespace zel::platform
