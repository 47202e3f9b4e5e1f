// Stop requests on Windows: the console's control handler (Ctrl+C, Ctrl+Break, the console
// closing) runs on a thread of its own and asks the loop to stop.

#include "sim/stop_requests.h"

#include <windows.h>

#include <atomic>

namespace zel::sim {
namespace {

std::atomic<Simulator*> g_simulator{nullptr};

BOOL WINAPI OnConsoleControl(DWORD /*event*/) {
    if (Simulator* simulator = g_simulator.load()) simulator->Loop().Stop();
    return TRUE;  // handled: the process goes on until the loop has unplugged everything
}

}  // namespace

struct StopRequests::State {};

StopRequests::StopRequests() : m_state(std::make_unique<State>()) {}

StopRequests::~StopRequests() {
    g_simulator = nullptr;
    ::SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
}

bool StopRequests::Catch(std::string& error) {
    if (!::SetConsoleCtrlHandler(&OnConsoleControl, TRUE)) {
        error = "cannot catch Ctrl+C (SetConsoleCtrlHandler failed)";
        return false;
    }
    return true;
}

void StopRequests::Deliver(Simulator& simulator) { g_simulator = &simulator; }

}  // namespace zel::sim
