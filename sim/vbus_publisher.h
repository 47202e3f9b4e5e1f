#pragma once
// Publishes one device interface on the virtual USB bus: its socket and description file, the
// greeting, and the transfers. HID interfaces greet every connection with "OK" and send every
// input report to all of them; winusb and bulk interfaces take one holder at a time and greet any
// other connection with "BUSY", then close it. Unpublishing (unplugging) removes both files and
// closes every connection.

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/vbus_layout.h"
#include "sim/accept_pause.h"
#include "sim/event_loop.h"

namespace zel::sim {

class VbusPublisher {
public:
    using TransferHandler = std::function<void(std::span<const std::uint8_t> transfer)>;

    VbusPublisher(EventLoop& loop, std::string busDir, platform::VbusDeviceName name,
                  platform::VbusDescription description, TransferHandler onTransfer);
    ~VbusPublisher();
    VbusPublisher(const VbusPublisher&) = delete;
    VbusPublisher& operator=(const VbusPublisher&) = delete;

    // Creates the socket (taking over a stale one left by a program that died) and then the
    // description file. False with a clear reason when the name is in use or the folder refuses.
    bool Publish(std::string& error);
    void Unpublish();
    bool Published() const { return m_listen >= 0; }

    // One transfer to the host: to every connection (HID) or to the holder (winusb, bulk). A
    // connection that does not read keeps at most a bounded queue; the oldest transfers go first.
    void Send(std::vector<std::uint8_t> transfer);

    std::string SocketPath() const;
    std::size_t ConnectionCount() const { return m_connections.size(); }

private:
    struct Connection {
        std::deque<std::vector<std::uint8_t>> queue;
    };
    void Accept();
    void OnConnectionEvent(int fd, short revents);
    void Enqueue(int fd, std::vector<std::uint8_t> transfer);
    void Flush(int fd);
    void CloseConnection(int fd);
    std::string DescriptionPath() const;

    EventLoop& m_loop;
    std::string m_busDir;
    platform::VbusDeviceName m_name;
    platform::VbusDescription m_description;
    TransferHandler m_onTransfer;
    int m_listen = -1;
    ino_t m_socketInode = 0;
    std::map<int, Connection> m_connections;
    int m_holder = -1;  // winusb and bulk: the one connection that holds the device
    AcceptPause m_acceptPause;  // while the process has no descriptor to spare
};

}  // namespace zel::sim
