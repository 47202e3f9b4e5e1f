/*
 * Sends each line to a Unix control socket and waits for its whole answer before sending the next
 * one, so answers come back in the order of the lines. WholeAnswer decides where an answer ends in
 * the bytes received so far, and bytes past that end are kept for the next line. Any failure stops
 * at once and returns false with a reason; the answers gathered before it are kept.
 */
#include "platform/control_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/vbus_layout.h"

namespace zel::platform {

bool TellControl(const std::string& path, const std::vector<std::string>& lines, std::vector<ControlAnswer>& answers,
                 std::string& error, unsigned timeoutMs) {
    if (!FitsUnixSocketPath(path)) {
        error = "control path too long for a socket: " + path;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating NUL too; FitsUnixSocketPath was checked above so that it fits
    // sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "cannot reach the control socket " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::string received;
    bool reached = true;
    for (const std::string& line : lines) {
        const std::string sent = line + "\n";
        // MSG_NOSIGNAL makes a peer that has closed give an error instead of raising SIGPIPE; a
        // short send also counts as failure.
        if (::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(sent.size())) {
            error = "the control socket " + path + " went away";
            reached = false;
            break;
        }
        std::size_t length = 0;
        bool ok = false;
        while (!WholeAnswer(received, length, ok)) {
            pollfd wait{fd, POLLIN, 0};
            char buffer[4096];
            // The time-out applies to each wait for more bytes, not to the whole answer. A poll
            // that times out or fails, and a recv that returns 0 or an error, all count as no
            // answer.
            const ssize_t got = ::poll(&wait, 1, static_cast<int>(timeoutMs)) == 1 ? ::recv(fd, buffer, sizeof buffer, 0) : -1;
            if (got <= 0) {
                error = "no answer from the control socket " + path + " to \"" + line + "\"";
                reached = false;
                break;
            }
            received.append(buffer, static_cast<std::size_t>(got));
        }
        if (!reached) break;
        // One entry per answered line; on failure the vector holds only the answers before it.
        answers.push_back({received.substr(0, length), ok});
        received.erase(0, length);
    }
    ::close(fd);
    return reached;
}

}  // namespace zel::platform
