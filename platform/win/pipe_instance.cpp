/*
 * Creates one overlapped instance of a named pipe, attaches it to the event loop under a key of
 * its own and starts an overlapped ConnectNamedPipe; a second function closes such an instance
 * again. Completions of the instance's connect, read and write transfers reach the handler given
 * here, while a client that connected before ConnectNamedPipe is reported through a task posted to
 * the loop. Closing cancels the instance's transfers, waits for the pending ones to end, then
 * detaches the key, so completions still queued for it find no handler.
 */
#include "platform/win/pipe_instance.h"

#include "platform/win/wide_text.h"

namespace zel::platform::win {

bool ListenOnPipe(EventLoop& loop, const std::wstring& name, bool first, const PipeShape& shape,
                  SECURITY_ATTRIBUTES* security, EventLoop::CompletionHandler onCompletion,
                  std::function<void()> connectedAtOnce, const std::string& what, PipeInstance& instance,
                  std::string& error) {
    // FILE_FLAG_FIRST_PIPE_INSTANCE on the first instance makes creation fail when a pipe of that
    // name already exists.
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    instance.pipe = ::CreateNamedPipeW(name.c_str(), openMode, shape.mode | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                       PIPE_UNLIMITED_INSTANCES, shape.outBuffer, shape.inBuffer, 0, security);
    if (instance.pipe == INVALID_HANDLE_VALUE) {
        error = win::SystemError("cannot create " + what);
        return false;
    }
    instance.key = loop.Attach(reinterpret_cast<std::intptr_t>(instance.pipe), std::move(onCompletion));
    // 0 is Attach's failure value; the handle is closed here directly since nothing is attached
    // yet.
    if (instance.key == 0) {
        error = win::SystemError("cannot attach " + what + " to the loop");
        ::CloseHandle(instance.pipe);
        instance.pipe = INVALID_HANDLE_VALUE;
        return false;
    }
    instance.connect.Start();
    if (!::ConnectNamedPipe(instance.pipe, &instance.connect.overlapped)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_PIPE_CONNECTED) {
            // A client came between the two calls: no completion is queued for it.
            instance.connect.pending = false;
            loop.Post(std::move(connectedAtOnce));
        } else if (code != ERROR_IO_PENDING) {
            // Nothing is under way, so closing need not wait for this connect.
            instance.connect.pending = false;
            error = win::SystemError("cannot listen on " + what, code);
            ClosePipeInstance(loop, instance);
            return false;
        }
    }
    return true;
}

void ClosePipeInstance(EventLoop& loop, PipeInstance& instance) {
    if (instance.pipe == INVALID_HANDLE_VALUE) return;
    ::CancelIoEx(instance.pipe, nullptr);
    for (PipeTransfer* transfer : {&instance.connect, &instance.read, &instance.write}) {
        DWORD ignored = 0;
        // Waits for each pending transfer, cancelled just above, so no OVERLAPPED of the instance
        // is still in use when the handle closes.
        if (transfer->pending) ::GetOverlappedResult(instance.pipe, &transfer->overlapped, &ignored, TRUE);
        transfer->pending = false;
    }
    loop.Detach(instance.key);
    ::CloseHandle(instance.pipe);
    instance.pipe = INVALID_HANDLE_VALUE;
}

}  // namespace zel::platform::win
