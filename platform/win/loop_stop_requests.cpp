// Stop requests on Windows: the console's control handler (Ctrl+C, Ctrl+Break, the console
// closing) runs on a thread of its own and asks the loop to stop.

#include "platform/loop_stop_requests.h"

#include <windows.h>

#include <atomic>

namespace zel::platform {
namespace {

std::atomic<EventLoop*> g_loop{nullptr};

BOOL WINAPI OnConsoleControl(DWORD /*event*/) {
    if (EventLoop* loop = g_loop.load()) loop->Stop();
    return TRUE;  // handled: the process goes on until its loop has ended and cleaned up
}

}  // namespace

struct LoopStopRequests::State {};

LoopStopRequests::LoopStopRequests() : m_state(std::make_unique<State>()) {}

LoopStopRequests::~LoopStopRequests() {
    g_loop = nullptr;
    ::SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
}

bool LoopStopRequests::Catch(std::string& error) {
    if (!::SetConsoleCtrlHandler(&OnConsoleControl, TRUE)) {
        error = "cannot catch Ctrl+C (SetConsoleCtrlHandler failed)";
        return false;
    }
    return true;
}

void LoopStopRequests::Deliver(EventLoop& loop) { g_loop = &loop; }

}  // namespace zel::platform
