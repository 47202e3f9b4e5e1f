// The host's end of a virtual-bus connection on Windows: a message-mode named pipe, opened for
// overlapped I/O so that every transfer waits for its completion, a cancel event, or the end of
// its time-out (then CancelIoEx takes the transfer back).

#include "platform/vbus_connection.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/vbus_files.h"
#include "platform/vbus_layout.h"
#include "platform/win/user_security.h"
#include "platform/win/vbus_pipe.h"
#include "platform/win/wide_text.h"

namespace zel::platform {
namespace {

using Clock = std::chrono::steady_clock;

DWORD RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(left);
}

bool IsHangUp(DWORD code) {
    return code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED || code == ERROR_NO_DATA;
}

}  // namespace

// The pipe, one event per direction's overlapped transfer, and the cancel event.
struct VbusConnection::Channel {
    explicit Channel(HANDLE pipe)
        : m_pipe(pipe), m_cancel(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_readDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_writeDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Channel() {
        ::CloseHandle(m_pipe);
        for (HANDLE event : {m_cancel, m_readDone, m_writeDone}) {
            if (event != nullptr) ::CloseHandle(event);
        }
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool Ready() const { return m_cancel != nullptr && m_readDone != nullptr && m_writeDone != nullptr; }

    IoResult Send(std::span<const std::uint8_t> message, unsigned timeoutMs);
    IoResult ReceiveMessage(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs);
    void Cancel();

    // Waits for an overlapped transfer started on `done`; on a time-out or cancel it is taken back
    // (a transfer that completed meanwhile still counts). `moved` is what it moved.
    IoResult Complete(OVERLAPPED& overlapped, DWORD timeoutMs, DWORD& moved, DWORD& code);

    HANDLE m_pipe;
    HANDLE m_cancel;  // manual reset, set by Cancel
    HANDLE m_readDone;
    HANDLE m_writeDone;
    std::atomic<int> m_waiting{0};
    std::atomic<bool> m_gone{false};  // a hang-up was seen: every later call fails at once
};

namespace {

// Counts a thread as waiting for the lifetime of one transfer, so Cancel knows to signal.
class WaitingScope {
public:
    WaitingScope(std::atomic<int>& waiting, HANDLE cancel) : m_waiting(waiting) {
        if (m_waiting.fetch_add(1) == 0) ::ResetEvent(cancel);  // an old Cancel is not for this call
    }
    ~WaitingScope() { --m_waiting; }
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;

private:
    std::atomic<int>& m_waiting;
};

}  // namespace

IoResult VbusConnection::Channel::Complete(OVERLAPPED& overlapped, DWORD timeoutMs, DWORD& moved, DWORD& code) {
    const HANDLE events[2] = {overlapped.hEvent, m_cancel};
    const DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, timeoutMs);
    if (woke != WAIT_OBJECT_0) ::CancelIoEx(m_pipe, &overlapped);
    code = ERROR_SUCCESS;
    if (!::GetOverlappedResult(m_pipe, &overlapped, &moved, TRUE)) code = ::GetLastError();
    if (code == ERROR_SUCCESS || code == ERROR_MORE_DATA) return IoResult::Ok;
    if (code == ERROR_OPERATION_ABORTED) return woke == WAIT_OBJECT_0 + 1 ? IoResult::Cancelled : IoResult::Timeout;
    if (IsHangUp(code)) {
        m_gone = true;
        return IoResult::Disconnected;
    }
    return IoResult::Error;
}

IoResult VbusConnection::Channel::Send(std::span<const std::uint8_t> message, unsigned timeoutMs) {
    if (m_gone) return IoResult::Disconnected;
    if (message.empty()) return IoResult::Error;
    WaitingScope waiting(m_waiting, m_cancel);
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_writeDone;
    ::ResetEvent(m_writeDone);
    DWORD moved = 0;
    DWORD code = ERROR_SUCCESS;
    if (!::WriteFile(m_pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, &overlapped)) {
        code = ::GetLastError();
        if (code != ERROR_IO_PENDING) {
            if (IsHangUp(code)) {
                m_gone = true;
                return IoResult::Disconnected;
            }
            return IoResult::Error;
        }
    }
    const IoResult result = Complete(overlapped, timeoutMs, moved, code);
    if (result == IoResult::Ok && moved != message.size()) return IoResult::Error;
    return result;
}

IoResult VbusConnection::Channel::ReceiveMessage(std::span<std::uint8_t> buffer, std::size_t& count,
                                                 unsigned timeoutMs) {
    count = 0;
    if (m_gone) return IoResult::Disconnected;
    if (buffer.empty()) return IoResult::Error;
    WaitingScope waiting(m_waiting, m_cancel);
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_readDone;
    ::ResetEvent(m_readDone);
    DWORD moved = 0;
    DWORD code = ERROR_SUCCESS;
    if (!::ReadFile(m_pipe, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped)) {
        code = ::GetLastError();
        if (code != ERROR_IO_PENDING && code != ERROR_MORE_DATA) {
            if (IsHangUp(code)) {
                m_gone = true;
                return IoResult::Disconnected;
            }
            return IoResult::Error;
        }
    }
    const IoResult result = Complete(overlapped, timeoutMs, moved, code);
    if (result != IoResult::Ok) return result;
    count = moved;
    // A longer message is cut to the buffer: the rest of it is read and dropped, as a datagram's is.
    while (code == ERROR_MORE_DATA) {
        std::uint8_t rest[256];
        DWORD dropped = 0;
        ::ResetEvent(m_readDone);
        OVERLAPPED more{};
        more.hEvent = m_readDone;
        code = ERROR_SUCCESS;
        if (!::ReadFile(m_pipe, rest, sizeof rest, nullptr, &more)) {
            code = ::GetLastError();
            if (code != ERROR_IO_PENDING && code != ERROR_MORE_DATA) break;
        }
        code = ::GetOverlappedResult(m_pipe, &more, &dropped, TRUE) ? ERROR_SUCCESS : ::GetLastError();
    }
    return IoResult::Ok;
}

void VbusConnection::Channel::Cancel() {
    if (m_waiting.load() != 0) ::SetEvent(m_cancel);
}

VbusConnection::VbusConnection(std::unique_ptr<Channel> channel) : m_channel(std::move(channel)) {}

VbusConnection::~VbusConnection() = default;

OpenStatus VbusConnection::Connect(const std::string& path, unsigned timeoutMs,
                                   std::unique_ptr<VbusConnection>& connection, std::string& error) {
    std::string text;
    std::wstring pipeName;
    if (!ReadSmallFile(path, 512, text, error)) return OpenStatus::Failed;
    if (!win::ParseVbusPipeName(text, pipeName, error)) {
        error = path + ": " + error;
        return OpenStatus::Failed;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        // Identification only: the device may learn who we are, never act as us.
        pipe = ::CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) break;
        const DWORD code = ::GetLastError();
        // Every instance busy (a connection being accepted right now): wait for the next one.
        if (code == ERROR_PIPE_BUSY && RemainingMs(deadline) > 0) {
            if (!::WaitNamedPipeW(pipeName.c_str(), RemainingMs(deadline))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            continue;
        }
        error = win::SystemError("cannot connect to " + path, code);
        return OpenStatus::Failed;
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!::SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
        error = win::SystemError("cannot read " + path + " by messages");
        ::CloseHandle(pipe);
        return OpenStatus::Failed;
    }
    std::string peerError;
    if (!win::PipePeerIsThisUser(pipe, /*farEndIsServer=*/true, peerError)) {
        error = "refusing " + path + ": " + peerError;
        ::CloseHandle(pipe);
        return OpenStatus::Failed;
    }
    auto channel = std::make_unique<Channel>(pipe);
    if (!channel->Ready()) {
        error = win::SystemError("cannot create an event");
        return OpenStatus::Failed;
    }

    std::uint8_t greeting[16];
    std::size_t count = 0;
    // The greeting of a busy device is queued before its end closes: read it even after a hang-up.
    const IoResult result = channel->ReceiveMessage(greeting, count, RemainingMs(deadline));
    if (result != IoResult::Ok) {
        error = "no greeting from " + path + " (" + IoResultName(result) + ")";
        return OpenStatus::Failed;
    }
    const OpenStatus status =
        VbusGreetingStatus(std::string_view(reinterpret_cast<const char*>(greeting), count), path, error);
    if (status == OpenStatus::Ok) connection.reset(new VbusConnection(std::move(channel)));
    return status;
}

IoResult VbusConnection::Send(std::span<const std::uint8_t> message, unsigned timeoutMs) {
    return m_channel->Send(message, timeoutMs);
}

IoResult VbusConnection::Receive(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) {
    return m_channel->ReceiveMessage(buffer, count, timeoutMs);
}

void VbusConnection::Cancel() { m_channel->Cancel(); }

}  // namespace zel::platform
