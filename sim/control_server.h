#pragma once
// The control channel: a Unix stream socket that takes one command per line and writes back the
// answer of each (lines ending with "ok" or "error: <why>"). Only the simulator's own user may
// connect; the socket file is made private to that user.

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "sim/accept_pause.h"
#include "sim/event_loop.h"

namespace zel::sim {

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
    struct Client {
        std::string input;
        std::string output;
        bool closing = false;  // the client finished sending; close once the answers are out
    };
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

}  // namespace zel::sim
