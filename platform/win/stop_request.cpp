// Stop requests on Windows: the console's control handler runs on a thread of its own; it sets an
// event that pauses wait on.

#include "platform/stop_request.h"

#include <windows.h>

namespace zel::platform {
namespace {

HANDLE StopEvent() {
    static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            ::SetEvent(StopEvent());
            return TRUE;  // handled: the program ends its step and cleans up
        default:
            return FALSE;
    }
}

}  // namespace

void CatchStopRequests() {
    StopEvent();
    ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

bool StopRequested() { return ::WaitForSingleObject(StopEvent(), 0) == WAIT_OBJECT_0; }

void PauseUnlessStopped(unsigned ms) { ::WaitForSingleObject(StopEvent(), ms); }

}  // namespace zel::platform
