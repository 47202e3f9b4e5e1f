#include "platform/vbus_connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/deadline.h"
#include "platform/vbus_greeting.h"
#include "platform/vbus_layout.h"

namespace zel::platform {
namespace {

using Clock = std::chrono::steady_clock;

void DrainEventFd(int fd) {
    std::uint64_t value = 0;
    while (::read(fd, &value, sizeof value) > 0) {
    }
}

// Counts a thread as waiting for the lifetime of one transfer, so Cancel knows to signal. A
// signal left from a Cancel that came as the transfer before ended is not for this one; the event
// is read only when one was signalled (the mirror makes some 200 transfers a second).
class WaitingScope {
public:
    WaitingScope(std::atomic<int>& waiting, std::atomic<bool>& signalled, int cancelFd) : m_waiting(waiting) {
        if (signalled.exchange(false)) DrainEventFd(cancelFd);
        ++m_waiting;
    }
    ~WaitingScope() { --m_waiting; }
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;

private:
    std::atomic<int>& m_waiting;
};

}  // namespace

// A SOCK_SEQPACKET socket and an eventfd that Cancel signals.
struct VbusConnection::Channel {
    Channel(int socketFd, int cancelFd) : m_socket(socketFd), m_cancel(cancelFd) {}
    ~Channel() {
        ::close(m_socket);
        ::close(m_cancel);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    IoResult Send(std::span<const std::uint8_t> message, unsigned timeoutMs);
    // Waits for `events` on the socket: Ok when ready, else the reason it cannot go on. A
    // hang-up wins over queued data unless `queuedFirst` (used for the greeting, which a busy
    // device sends right before it closes).
    IoResult WaitFor(short events, unsigned timeoutMs, bool queuedFirst);
    IoResult ReceiveMessage(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs,
                            bool queuedFirst);
    void Cancel();

    int m_socket;
    int m_cancel;  // eventfd, signalled by Cancel
    std::atomic<int> m_waiting{0};
    std::atomic<bool> m_signalled{false};  // m_cancel may hold a signal
    bool m_gone = false;  // a hang-up was seen: every later call fails at once
};

VbusConnection::VbusConnection(std::unique_ptr<Channel> channel) : m_channel(std::move(channel)) {}

VbusConnection::~VbusConnection() = default;

OpenStatus VbusConnection::Connect(const std::string& path, unsigned timeoutMs,
                                   std::unique_ptr<VbusConnection>& connection,
                                   std::string& error) {
    if (!FitsUnixSocketPath(path)) {
        error = "device path too long for a socket: " + path;
        return OpenStatus::Failed;
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return OpenStatus::Failed;
    }
    const int cancel = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancel < 0) {
        error = std::string("cannot create an event: ") + std::strerror(errno);
        ::close(fd);
        return OpenStatus::Failed;
    }
    auto channel = std::make_unique<Channel>(fd, cancel);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // A full listen queue answers EAGAIN at once on a non-blocking socket: retry until the end.
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if ((errno == EAGAIN || errno == EINTR) && RemainingMs(deadline) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (errno == EINPROGRESS) break;
        error = "cannot connect to " + path + ": " + std::strerror(errno);
        return OpenStatus::Failed;
    }

    std::uint8_t greeting[16];
    std::size_t count = 0;
    const IoResult result = channel->ReceiveMessage(
        greeting, count, RemainingMs(deadline), /*queuedFirst=*/true);
    if (result != IoResult::Ok) {
        error = "no greeting from " + path + " (" + IoResultName(result) + ")";
        return OpenStatus::Failed;
    }
    const OpenStatus status =
        VbusGreetingStatus(std::string_view(reinterpret_cast<const char*>(greeting), count), path, error);
    if (status == OpenStatus::Ok) connection.reset(new VbusConnection(std::move(channel)));
    return status;
}

IoResult VbusConnection::Channel::WaitFor(short events, unsigned timeoutMs, bool queuedFirst) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd fds[2] = {{m_socket, events, 0}, {m_cancel, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(RemainingMs(deadline)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return IoResult::Error;
        }
        // A hang-up wins over data still queued: the device is gone.
        const bool hungUp = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (hungUp && !(queuedFirst && (fds[0].revents & events) != 0)) {
            m_gone = true;
            return IoResult::Disconnected;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            m_signalled = false;
            DrainEventFd(m_cancel);
            return IoResult::Cancelled;
        }
        if ((fds[0].revents & events) != 0) return IoResult::Ok;
        if (ready == 0 || RemainingMs(deadline) == 0) return IoResult::Timeout;
    }
}

IoResult VbusConnection::Channel::Send(std::span<const std::uint8_t> message, unsigned timeoutMs) {
    if (m_gone) return IoResult::Disconnected;
    if (message.empty()) return IoResult::Error;
    WaitingScope waiting(m_waiting, m_signalled, m_cancel);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The socket almost always has room: it is waited for only when it has none.
        const ssize_t sent = ::send(m_socket, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(message.size())) return IoResult::Ok;
        if (sent >= 0) return IoResult::Error;  // a datagram socket never sends part of a message
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
            const IoResult ready = WaitFor(POLLOUT, RemainingMs(deadline), false);
            if (ready != IoResult::Ok) return ready;
            continue;
        }
        if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) {
            m_gone = true;
            return IoResult::Disconnected;
        }
        return IoResult::Error;
    }
}

IoResult VbusConnection::Send(std::span<const std::uint8_t> message, unsigned timeoutMs) {
    return m_channel->Send(message, timeoutMs);
}

IoResult VbusConnection::Receive(std::span<std::uint8_t> buffer, std::size_t& count,
                                 unsigned timeoutMs) {
    return m_channel->ReceiveMessage(buffer, count, timeoutMs, /*queuedFirst=*/false);
}

void VbusConnection::Cancel() { m_channel->Cancel(); }

IoResult VbusConnection::Channel::ReceiveMessage(std::span<std::uint8_t> buffer, std::size_t& count,
                                        unsigned timeoutMs, bool queuedFirst) {
    count = 0;
    if (m_gone) return IoResult::Disconnected;
    if (buffer.empty()) return IoResult::Error;
    WaitingScope waiting(m_waiting, m_signalled, m_cancel);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const IoResult ready = WaitFor(POLLIN, RemainingMs(deadline), queuedFirst);
        if (ready != IoResult::Ok) return ready;
        // A longer message is cut to the buffer (the rest of it is dropped, as a datagram's is).
        const ssize_t got = ::recv(m_socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got > 0) {
            count = static_cast<std::size_t>(got);
            return IoResult::Ok;
        }
        if (got == 0) {  // orderly shutdown by the device
            m_gone = true;
            return IoResult::Disconnected;
        }
        if (errno == EAGAIN || errno == EINTR) continue;
        if (errno == ECONNRESET || errno == ENOTCONN) {
            m_gone = true;
            return IoResult::Disconnected;
        }
        return IoResult::Error;
    }
}

void VbusConnection::Channel::Cancel() {
    if (m_waiting.load() == 0) return;
    m_signalled = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_cancel, &one, sizeof one);
}

}  // namespace zel::platform
