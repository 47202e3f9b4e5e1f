#pragma once
// The control channel: a Unix stream socket on Linux, a named pipe on Windows, that takes one
// command per line and writes back the
// answer of each (lines ending with "ok" or "error: <why>"). Only the server's own user may
// connect; the socket file is made private to that user.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/event_loop.h"

namespace zel::platform {

class ControlServer {
public:
    using Executor = std::function<std::string(std::string_view line)>;

    ControlServer(EventLoop& loop, std::string path, Executor execute);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Creates the socket at the path. A stale socket (nobody listening) is replaced; a live one,
    // or anything that is not a socket, is refused with a clear reason.
    bool Open(std::string& error);
    void Close();

private:
    // The channel and its clients: a Unix stream socket (posix/), a named pipe (win/).
    struct Channel;
    std::unique_ptr<Channel> m_channel;
};

}  // namespace zel::platform
