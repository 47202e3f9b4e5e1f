/*
 * Sends control lines to a server over a named pipe and collects its answers. The pipe is opened
 * for overlapped I/O and used only when its server runs as this user. Each line is written with a
 * newline, and reads go on until WholeAnswer sees a complete answer. Bytes past that answer are
 * kept for the next one. Transfer bounds each single write or read by timeoutMs.
 */
#include "platform/control_client.h"

#include <windows.h>

#include "platform/win/user_security.h"
#include "platform/win/wide_text.h"

namespace zel::platform {
namespace {

// One overlapped transfer, ended at `timeoutMs`; the bytes moved, or nothing.
bool Transfer(HANDLE pipe, bool write, void* data, DWORD size, unsigned timeoutMs, DWORD& moved) {
    // A manual-reset event is set when the overlapped transfer completes.
    OVERLAPPED overlapped{};
    overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const BOOL started = write ? ::WriteFile(pipe, data, size, nullptr, &overlapped)
                               : ::ReadFile(pipe, data, size, nullptr, &overlapped);
    bool done = started != FALSE;
    if (!done && ::GetLastError() == ERROR_IO_PENDING) {
        // On timeout the transfer is cancelled; the wait in GetOverlappedResult below then lets
        // the cancelled transfer end before the OVERLAPPED and buffer go out of scope.
        if (::WaitForSingleObject(overlapped.hEvent, timeoutMs) != WAIT_OBJECT_0) ::CancelIoEx(pipe, &overlapped);
        done = true;
    }
    // A cancelled or failed transfer, or one that moved no bytes, counts as failure.
    const bool ok = done && ::GetOverlappedResult(pipe, &overlapped, &moved, TRUE) && moved > 0;
    ::CloseHandle(overlapped.hEvent);
    return ok;
}

}  // namespace

bool TellControl(const std::string& path, const std::vector<std::string>& lines, std::vector<ControlAnswer>& answers,
                 std::string& error, unsigned timeoutMs) {
    HANDLE pipe = ::CreateFileW(win::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        error = win::SystemError("cannot reach the control pipe " + path);
        return false;
    }
    // Only a server of this user is told anything.
    if (!win::PipePeerIsThisUser(pipe, /*farEndIsServer=*/true, error)) {
        ::CloseHandle(pipe);
        return false;
    }
    std::string received;
    bool reached = true;
    for (const std::string& line : lines) {
        std::string sent = line + "\n";
        DWORD moved = 0;
        // A short write counts the same as a lost pipe.
        if (!Transfer(pipe, true, sent.data(), static_cast<DWORD>(sent.size()), timeoutMs, moved) || moved != sent.size()) {
            error = "the control pipe " + path + " went away";
            reached = false;
            break;
        }
        std::size_t length = 0;
        bool ok = false;
        // `received` may already hold a whole answer left from an earlier read, so reading happens
        // only while it is incomplete.
        while (!WholeAnswer(received, length, ok)) {
            char buffer[4096];
            if (!Transfer(pipe, false, buffer, sizeof buffer, timeoutMs, moved)) {
                error = "no answer from the control pipe " + path + " to \"" + line + "\"";
                reached = false;
                break;
            }
            received.append(buffer, moved);
        }
        if (!reached) break;
        // Answers are appended and never cleared, so on failure the caller still has every answer
        // received before it.
        answers.push_back({received.substr(0, length), ok});
        // Only the bytes of this answer are removed; any further bytes begin the next answer.
        received.erase(0, length);
    }
    ::CloseHandle(pipe);
    return reached;
}

}  // namespace zel::platform
