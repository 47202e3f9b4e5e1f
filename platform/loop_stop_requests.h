#pragma once
// The system's requests to stop (SIGINT, SIGTERM, SIGHUP on Linux; Ctrl+C, Ctrl+Break and the
// console closing on Windows) end an event loop, so that the program cleans up (the simulator
// unplugs its adapters, removing their files from the bus) on the way out.

#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace zel::platform {

class LoopStopRequests {
public:
    LoopStopRequests();
    ~LoopStopRequests();
    LoopStopRequests(const LoopStopRequests&) = delete;
    LoopStopRequests& operator=(const LoopStopRequests&) = delete;

    // Before the loop's owner opens: from now on the requests no longer end the process at once.
    bool Catch(std::string& error);
    // Once the loop is there: a request stops it. The loop must be made after this object (and
    // so end before it).
    void Deliver(EventLoop& loop);

private:
    struct State;  // posix/ or win/
    std::unique_ptr<State> m_state;
};

}  // namespace zel::platform
