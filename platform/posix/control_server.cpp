/*
 * Serves a control socket on the event loop. Channel owns the listening Unix socket, the clients
 * keyed by descriptor, and an AcceptPause. Open claims the path, removing a stale socket whose
 * program has ended, and Accept takes every pending connection from the same user. OnClientEvent
 * reads a chunk into the client's ControlClient, which runs complete commands through the
 * executor, and Flush writes the queued answers, asking for POLLOUT only while output is left.
 * CloseClient is the one way a client ends, and it also resumes a paused accept.
 */
#include "platform/control_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/control_lines.h"
#include "platform/posix/accept_pause.h"
#include "platform/vbus_layout.h"

namespace zel::platform {
namespace {

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the NUL too; callers check FitsUnixSocketPath first.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

}  // namespace

// A listening Unix stream socket and its clients, watched by the loop.
struct ControlServer::Channel {
    Channel(EventLoop& loop, std::string path, Executor execute)
        : m_loop(loop), m_path(std::move(path)), m_execute(std::move(execute)), m_acceptPause(loop) {}
    ~Channel() { Close(); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool Open(std::string& error);
    void Close();
    using Client = ControlClient;
    void Accept();
    void OnClientEvent(int fd, short revents);
    void Flush(int fd);
    void CloseClient(int fd);

    EventLoop& m_loop;
    std::string m_path;
    Executor m_execute;
    int m_listen = -1;
    ino_t m_inode = 0;
    std::map<int, Client> m_clients;
    AcceptPause m_acceptPause;  // while the process has no descriptor to spare
};

ControlServer::ControlServer(EventLoop& loop, std::string path, Executor execute)
    : m_channel(std::make_unique<Channel>(loop, std::move(path), std::move(execute))) {}

ControlServer::~ControlServer() = default;

bool ControlServer::Open(std::string& error) { return m_channel->Open(error); }

void ControlServer::Close() { m_channel->Close(); }

bool ControlServer::Channel::Open(std::string& error) {
    if (!FitsUnixSocketPath(m_path)) {
        error = "control path too long for a socket: " + m_path;
        return false;
    }
    struct stat info {};
    // lstat rather than stat, so a symbolic link at the path is judged as itself and refused
    // instead of being followed.
    if (::lstat(m_path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = "refusing control path " + m_path + ": it exists and is not a socket";
            return false;
        }
        // An existing socket file is probed by connecting to it. ECONNREFUSED means nothing
        // listens there, so the file is left from a program that ended. Any other outcome, a live
        // listener included, keeps the file and fails the open.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = AddressOf(m_path);
        const bool live = probe >= 0 &&
            ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const bool refused = !live && errno == ECONNREFUSED;
        if (probe >= 0) ::close(probe);
        if (!refused) {
            error = "control path " + m_path + " is in use by another program";
            return false;
        }
        ::unlink(m_path.c_str());  // stale: its program died
    }
    // Non-blocking so that Accept can loop until accept fails without stalling the loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(m_path);
    // Mode 0600 is set right after bind, and the second lstat records the inode of the file this
    // socket created.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(m_path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0 ||
        ::lstat(m_path.c_str(), &info) != 0) {
        error = "cannot open control socket " + m_path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Close unlinks the path only while it still has this inode, so a socket another program has
    // since put there is left alone.
    m_inode = info.st_ino;
    m_listen = fd;
    m_loop.Watch(m_listen, POLLIN, [this](short) { Accept(); });
    return true;
}

void ControlServer::Channel::Close() {
    if (m_listen < 0) return;
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode) ::unlink(m_path.c_str());
    m_acceptPause.Cancel();
    m_loop.Unwatch(m_listen);
    ::close(m_listen);
    m_listen = -1;
    while (!m_clients.empty()) CloseClient(m_clients.begin()->first);
}

void ControlServer::Channel::Accept() {
    // The listening socket is non-blocking, so the loop runs until accept fails. EAGAIN just ends
    // the round, while running out of descriptors pauses the socket.
    for (;;) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            m_acceptPause.PauseIfExhausted(m_listen, errno);  // see VbusPublisher::Accept
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        // Only peers with this process's effective user id are kept. Others, and those whose
        // credentials cannot be read, are closed at once, and the loop goes on.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        m_clients.emplace(fd, Client{});
        m_loop.Watch(fd, POLLIN, [this, fd](short revents) { OnClientEvent(fd, revents); });
    }
}

void ControlServer::Channel::OnClientEvent(int fd, short revents) {
    // Writability is handled first; Flush may close the client, which is why the map is checked
    // before reading.
    if ((revents & POLLOUT) != 0) Flush(fd);
    if (m_clients.count(fd) == 0) return;
    // Only readable, hang-up or error events lead to a read.
    if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    Client& client = m_clients.at(fd);
    char buffer[1024];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // A spurious wake-up or an interrupted read leaves the client as it is.
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
        // 0 (end of stream) or any other error tells the client that no more input comes.
        client.Ended();
    } else {
        client.Received(std::string_view(buffer, static_cast<std::size_t>(got)), m_execute);
    }
    if (client.Overflowing()) {
        // A client that sends commands without reading the answers: dropped rather than have its
        // answers held without limit.
        CloseClient(fd);
        return;
    }
    // Answers queued by Received or Ended are sent now rather than waiting for POLLOUT.
    Flush(fd);
}

void ControlServer::Channel::Flush(int fd) {
    const auto it = m_clients.find(fd);
    if (it == m_clients.end()) return;
    Client& client = it->second;
    std::string& output = client.Output();
    while (!output.empty()) {
        const ssize_t sent = ::send(fd, output.data(), output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // The socket buffer is full; the rest waits for POLLOUT, which is asked for below.
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) break;
        if (sent < 0) {
            CloseClient(fd);
            return;
        }
        output.erase(0, static_cast<std::size_t>(sent));
    }
    // A closing client is closed as soon as its last answer has gone out.
    if (output.empty() && client.Closing()) {
        CloseClient(fd);
        return;
    }
    // A closing client no longer asks for input. POLLOUT is asked for only while output is left,
    // so an idle client does not keep waking the loop.
    const short wanted = client.Closing() ? 0 : POLLIN;
    m_loop.SetEvents(fd, static_cast<short>(output.empty() ? wanted : wanted | POLLOUT));
}

void ControlServer::Channel::CloseClient(int fd) {
    // The descriptor is unwatched before it is closed, because the kernel may hand the same number
    // out again.
    m_loop.Unwatch(fd);
    ::close(fd);
    m_clients.erase(fd);
    m_acceptPause.Resume();  // a descriptor is free again
}

}  // namespace zel::platform
