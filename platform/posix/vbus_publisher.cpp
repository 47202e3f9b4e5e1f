/*
 * Publishes one virtual USB device as a SOCK_SEQPACKET Unix socket in the bus folder, with a
 * description file beside it, and serves its clients on an event loop. VbusPublisher forwards each
 * call to its Carrier, which owns the listening socket, the connections keyed by descriptor and
 * their outgoing queues. Publish binds, listens and writes the description, after which the loop
 * drives Accept and OnConnectionEvent. Received messages go to the transfer handler. Send queues
 * each outgoing transfer for every connection of an HID device, or only for the holder otherwise,
 * and flushes as far as the socket allows. Unpublish undoes Publish and closes every connection.
 */
#include "platform/vbus_publisher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "link/framing.h"
#include "platform/posix/accept_pause.h"
#include "platform/vbus_greeting.h"
#include "platform/vbus_reader_queue.h"

namespace zel::platform {
namespace {

constexpr int kHidSocketBuffer = 1;  // the kernel raises it to its minimum
constexpr int kListenBacklog = 16;
constexpr int kMaxMessagesPerWake = 64;  // keeps one busy connection from starving the rest
// recv uses MSG_TRUNC and so returns a datagram's full length even when it is cut; a result above
// this size marks a message larger than any transfer.
constexpr std::size_t kReceiveBuffer = kVbusMaxPacketSize + 2;

// The caller must have checked the path with FitsUnixSocketPath; the copy includes the terminating
// NUL.
sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// True when the peer of a connected socket has closed its end.
bool HasHungUp(int fd) {
    // A zero timeout never blocks. POLLRDHUP reports that the peer shut down its writing side, and
    // a failed poll counts as not hung up.
    pollfd probe{fd, POLLRDHUP, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

// A socket file nobody listens on any more (its program died without cleaning up).
bool IsStaleSocket(const std::string& path) {
    struct stat info {};
    // Only an existing socket file can be stale, so a missing path or another kind of file is
    // never unlinked by Publish.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const sockaddr_un address = AddressOf(path);
    // Only ECONNREFUSED means nobody listens. A successful connect or any other error keeps the
    // file as possibly live.
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

// MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; success requires the whole
// greeting to go out as one message.
bool SendGreeting(int fd, std::string_view greeting) {
    return ::send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(greeting.size());
}

// Readers see either the old file or the whole new one, because the text is written to `temporary`
// and then renamed over `path`. On any failure the temporary file is removed.
bool WriteFileAtomically(const std::string& path, const std::string& temporary,
                         const std::string& text, std::string& error) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // A single write: a short write counts as failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

// A SOCK_SEQPACKET listening socket and its connections, watched by the loop.
struct VbusPublisher::Carrier {
    struct Connection {
        // Transfers waiting for room in this connection's socket, sent in order by Flush.
        TransferQueue queue;
    };

    Carrier(EventLoop& loop, std::string busDir, VbusDeviceName name,
            VbusDescription description, TransferHandler onTransfer);
    ~Carrier() { Unpublish(); }
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;

    bool Publish(std::string& error);
    void Unpublish();
    bool Published() const { return m_listen >= 0; }
    void Send(std::vector<std::uint8_t> transfer);
    std::string SocketPath() const;

    void Accept();
    void OnConnectionEvent(int fd, short revents);
    void Enqueue(int fd, std::vector<std::uint8_t> transfer);
    void Flush(int fd);
    void CloseConnection(int fd);
    std::string DescriptionPath() const;

    EventLoop& m_loop;
    std::string m_busDir;
    VbusDeviceName m_name;
    VbusDescription m_description;
    TransferHandler m_onTransfer;
    // -1 while not published; Published rests on this.
    int m_listen = -1;
    // The inode of the socket file this publisher bound, so that Unpublish removes only its own
    // file and never one that another program has since bound at the same path.
    ino_t m_socketInode = 0;
    std::map<int, Connection> m_connections;
    int m_holder = -1;  // winusb and bulk: the one connection that holds the device
    AcceptPause m_acceptPause;  // while the process has no descriptor to spare
};

VbusPublisher::VbusPublisher(EventLoop& loop, std::string busDir, VbusDeviceName name,
                             VbusDescription description, TransferHandler onTransfer)
    : m_carrier(std::make_unique<Carrier>(loop, std::move(busDir), std::move(name), description,
                                          std::move(onTransfer))) {}

VbusPublisher::~VbusPublisher() = default;

bool VbusPublisher::Publish(std::string& error) { return m_carrier->Publish(error); }
void VbusPublisher::Unpublish() { m_carrier->Unpublish(); }
bool VbusPublisher::Published() const { return m_carrier->Published(); }
void VbusPublisher::Send(std::vector<std::uint8_t> transfer) { m_carrier->Send(std::move(transfer)); }
std::string VbusPublisher::SocketPath() const { return m_carrier->SocketPath(); }
std::size_t VbusPublisher::ConnectionCount() const { return m_carrier->m_connections.size(); }

VbusPublisher::Carrier::Carrier(EventLoop& loop, std::string busDir, VbusDeviceName name,
                                VbusDescription description, TransferHandler onTransfer)
    : m_loop(loop),
      m_busDir(std::move(busDir)),
      m_name(std::move(name)),
      m_description(description),
      m_onTransfer(std::move(onTransfer)),
      m_acceptPause(loop) {}

std::string VbusPublisher::Carrier::SocketPath() const { return m_busDir + "/" + m_name.SocketFileName(); }

std::string VbusPublisher::Carrier::DescriptionPath() const {
    return m_busDir + "/" + m_name.DescriptionFileName();
}

// Steps run as socket, bind (retried once over a stale file), listen, recording the inode, the
// description and the watch. A failure at any step undoes the earlier ones. A second call while
// published returns true at once.
bool VbusPublisher::Carrier::Publish(std::string& error) {
    if (Published()) return true;
    const std::string path = SocketPath();
    if (!FitsUnixSocketPath(path)) {
        error = "bus path too long for a socket: " + path;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    const sockaddr_un address = AddressOf(path);
    auto bindIt = [&] {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    bool bound = bindIt();
    // EADDRINUSE with nobody listening: the leftover file is removed and bind tried once more. A
    // live listener keeps EADDRINUSE, which is reported as already on the bus.
    if (!bound && errno == EADDRINUSE && IsStaleSocket(path)) {
        ::unlink(path.c_str());
        bound = bindIt();
    }
    struct stat info {};
    // lstat right after bind records the inode of the file this socket created.
    if (!bound || ::listen(fd, kListenBacklog) != 0 || ::lstat(path.c_str(), &info) != 0) {
        error = errno == EADDRINUSE ? path + " is already on the bus (published by another program)"
                                    : "cannot publish " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_socketInode = info.st_ino;
    // The temporary name starts with a dot and lies in the bus folder, so the rename stays within
    // one filesystem.
    const std::string temporary = m_busDir + "/." + m_name.DescriptionFileName() + ".tmp";
    // The socket file is removed too, so a failed Publish leaves neither file behind.
    if (!WriteFileAtomically(DescriptionPath(), temporary, m_description.Format(), error)) {
        ::unlink(path.c_str());
        ::close(fd);
        return false;
    }
    m_listen = fd;
    m_loop.Watch(m_listen, POLLIN, [this](short) { Accept(); });
    return true;
}

void VbusPublisher::Carrier::Unpublish() {
    if (!Published()) return;
    // The description goes first, so that a scan never finds a description without its socket.
    ::unlink(DescriptionPath().c_str());
    struct stat info {};
    const std::string path = SocketPath();
    // A socket file that another program put at this path has a different inode and is left in
    // place.
    if (::lstat(path.c_str(), &info) == 0 && info.st_ino == m_socketInode) ::unlink(path.c_str());
    m_acceptPause.Cancel();
    // Unwatched before the close, so the loop never holds a closed descriptor.
    m_loop.Unwatch(m_listen);
    ::close(m_listen);
    m_listen = -1;
    while (!m_connections.empty()) CloseConnection(m_connections.begin()->first);
}

void VbusPublisher::Carrier::Accept() {
    for (;;) {
        // Repeats until accept4 fails, taking every pending connection in one wake.
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // EAGAIN: none left. No descriptor to spare: wait for one (AcceptPause). Anything
            // else (a client that gave up meanwhile): try on the next wake.
            m_acceptPause.PauseIfExhausted(m_listen, errno);
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        // A failed credentials query is rejected like a foreign user.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
            ::close(fd);  // only the bus's own user may talk to its devices
            continue;
        }
        // A holder that has already closed its end frees the device now, even when this wake
        // serves the new connection before the old one's hang-up.
        if (m_holder >= 0 && HasHungUp(m_holder)) CloseConnection(m_holder);
        // A refused greeting is still sent before the close, so the client can read why it was
        // turned away.
        const VbusGreeting greeting = GreetVbusPeer(m_description.kind, m_holder >= 0);
        if (!SendGreeting(fd, greeting.text) || greeting.Refused()) {
            ::close(fd);
            continue;
        }
        // From here on, Send writes to this connection alone for non-HID kinds.
        if (greeting.holds) m_holder = fd;
        if (m_description.kind == VbusKind::Hid) {
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kHidSocketBuffer, sizeof kHidSocketBuffer);
        }
        m_connections.emplace(fd, Connection{});
        // Watched for reading only; Flush adds POLLOUT while the queue is not empty.
        m_loop.Watch(fd, POLLIN, [this, fd](short revents) { OnConnectionEvent(fd, revents); });
    }
}

void VbusPublisher::Carrier::OnConnectionEvent(int fd, short revents) {
    // Pending output is flushed before reading. The read loop re-checks the map because Flush, or
    // the handler through Send, may have closed this connection.
    if ((revents & POLLOUT) != 0) Flush(fd);
    if ((revents & POLLIN) != 0) {
        std::uint8_t buffer[kReceiveBuffer];
        for (int i = 0; i < kMaxMessagesPerWake && m_connections.count(fd) != 0; ++i) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) break;
            // 0 is an orderly close by the peer; any error other than EAGAIN or EINTR also closes.
            if (got <= 0) {
                CloseConnection(fd);
                return;
            }
            const auto size = static_cast<std::size_t>(got);
            // The oversized message has already been taken off the socket by recv, so it is
            // skipped whole.
            if (size > sizeof buffer) continue;  // larger than any transfer: dropped
            m_onTransfer(std::span<const std::uint8_t>(buffer, size));
        }
        return;  // a hang-up is seen as end of file once the queued transfers are read
    }
    // Reached only without POLLIN, so queued messages are always read before a hang-up closes the
    // connection.
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) CloseConnection(fd);
}

void VbusPublisher::Carrier::Send(std::vector<std::uint8_t> transfer) {
    // Without a holder, a non-HID transfer is dropped.
    if (m_description.kind != VbusKind::Hid) {
        if (m_holder >= 0) Enqueue(m_holder, std::move(transfer));
        return;
    }
    // The descriptors are copied first because Enqueue may close a connection and erase it from
    // the map during the loop.
    std::vector<int> fds;
    for (const auto& entry : m_connections) fds.push_back(entry.first);
    for (const int fd : fds) Enqueue(fd, transfer);
}

// An unknown descriptor (already closed) is ignored. QueueForReader gets the connection's queue
// and the device kind, and Flush is tried at once.
void VbusPublisher::Carrier::Enqueue(int fd, std::vector<std::uint8_t> transfer) {
    const auto it = m_connections.find(fd);
    if (it == m_connections.end()) return;
    QueueForReader(it->second.queue, m_description.kind, std::move(transfer));
    Flush(fd);
}

void VbusPublisher::Carrier::Flush(int fd) {
    const auto it = m_connections.find(fd);
    if (it == m_connections.end()) return;
    auto& queue = it->second.queue;
    while (!queue.empty()) {
        const auto& front = queue.front();
        // Messages go out whole or not at all on this socket type, so a sent message is popped.
        // EAGAIN or EINTR stops the loop and leaves the rest for POLLOUT.
        const ssize_t sent = ::send(fd, front.data(), front.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) break;
        if (sent < 0) {
            CloseConnection(fd);
            return;
        }
        queue.pop_front();
    }
    // POLLOUT is asked for only while something waits, since an always-writable socket would wake
    // the loop continuously.
    m_loop.SetEvents(fd, static_cast<short>(queue.empty() ? POLLIN : POLLIN | POLLOUT));
}

void VbusPublisher::Carrier::CloseConnection(int fd) {
    // The erase destroys the connection's queue; clearing the holder lets the next connection hold
    // the device.
    m_loop.Unwatch(fd);
    ::close(fd);
    m_connections.erase(fd);
    if (m_holder == fd) m_holder = -1;
    m_acceptPause.Resume();  // a descriptor is free again
}

}  // namespace zel::platform
