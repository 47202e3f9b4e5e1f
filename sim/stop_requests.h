#pragma once
// The system's requests to stop (SIGINT, SIGTERM, SIGHUP on Linux; Ctrl+C, Ctrl+Break and the
// console closing on Windows) end the simulator's loop, so that the adapters are unplugged (their
// files removed from the bus) on the way out.

#include <memory>
#include <string>

#include "sim/simulator.h"

namespace zel::sim {

class StopRequests {
public:
    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // Before the simulator opens: from now on the requests no longer end the process at once.
    bool Catch(std::string& error);
    // Once the simulator is open: a request stops its loop. The simulator must be made after
    // this object (and so end before it).
    void Deliver(Simulator& simulator);

private:
    struct State;  // posix/ or win/
    std::unique_ptr<State> m_state;
};

}  // namespace zel::sim
