// The control channel on Windows is not there yet: the simulator is driven by its command line.

#include "sim/control_server.h"

namespace zel::sim {

struct ControlServer::Channel {
    std::string path;
};

ControlServer::ControlServer(EventLoop& /*loop*/, std::string path, Executor /*execute*/)
    : m_channel(std::make_unique<Channel>(Channel{std::move(path)})) {}

ControlServer::~ControlServer() = default;

bool ControlServer::Open(std::string& error) {
    error = "no control channel on Windows yet (" + m_channel->path + "): use the command line";
    return false;
}

void ControlServer::Close() {}

}  // namespace zel::sim
