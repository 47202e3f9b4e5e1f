#pragma once
// One instance of a named pipe a program serves, its transfers completing on the loop's
// completion port: waiting for a client, then carrying that client's transfers. The bus's device
// pipes (message mode) and the control pipe (byte mode) are served this way.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/event_loop.h"

namespace zel::platform::win {

// One overlapped transfer, with an event of its own so that closing can wait for exactly this
// transfer to be given back.
struct PipeTransfer {
    OVERLAPPED overlapped{};
    bool pending = false;
    PipeTransfer() { overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~PipeTransfer() { ::CloseHandle(overlapped.hEvent); }
    PipeTransfer(const PipeTransfer&) = delete;
    PipeTransfer& operator=(const PipeTransfer&) = delete;
    void Start() {
        HANDLE event = overlapped.hEvent;
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event;
        pending = true;
    }
};

struct PipeInstance {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    std::uint64_t key = 0;  // its attachment to the loop
    PipeTransfer connect, read, write;
    bool connected = false;
};

// How an instance is made: the pipe's mode (PIPE_TYPE_... | PIPE_READMODE_...) and its buffers.
struct PipeShape {
    DWORD mode = 0;
    DWORD outBuffer = 0;
    DWORD inBuffer = 0;
};

// Makes an instance of the pipe `name` (`first`: the first one, which the system refuses when the
// name is taken), attaches it to `loop` with `onCompletion` and starts waiting for a client; a
// client that came before the wait began is told by `connectedAtOnce`, posted to the loop. False
// with the reason in `error` (the instance is then closed); `what` names the pipe for it.
bool ListenOnPipe(EventLoop& loop, const std::wstring& name, bool first, const PipeShape& shape,
                  SECURITY_ATTRIBUTES* security, EventLoop::CompletionHandler onCompletion,
                  std::function<void()> connectedAtOnce, const std::string& what, PipeInstance& instance,
                  std::string& error);

// Takes back every transfer still out and waits for each, so the system writes no more into the
// instance (their completions reach the loop after the detach and are dropped), then closes it. A
// client may still read what was written to it before.
void ClosePipeInstance(EventLoop& loop, PipeInstance& instance);

}  // namespace zel::platform::win
