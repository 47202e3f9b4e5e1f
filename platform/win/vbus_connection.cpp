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

#include "platform/deadline.h"
#include "platform/vbus_files.h"
#include "platform/vbus_greeting.h"
#include "platform/vbus_layout.h"
#include "platform/win/overlapped_transfers.h"
#include "platform/win/user_security.h"
#include "platform/win/vbus_pipe.h"
#include "platform/win/wide_text.h"

namespace zel::platform {
namespace {

using Clock = std::chrono::steady_clock;

bool IsHangUp(DWORD code) {
    return code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED || code == ERROR_NO_DATA;
}

}  // namespace

// The pipe and its overlapped transfers.
struct VbusConnection::Channel {
    explicit Channel(HANDLE pipe) : m_pipe(pipe) {}
    ~Channel() { ::CloseHandle(m_pipe); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool Ready() const { return m_transfers.Ready(); }

    IoResult Send(std::span<const std::uint8_t> message, unsigned timeoutMs);
    IoResult ReceiveMessage(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs);
    void Cancel() { m_transfers.Cancel(); }

    win::TransferEnd Transfer(win::OverlappedTransfers::Direction direction, std::uint8_t* data, DWORD length,
                              DWORD timeoutMs) {
        return m_transfers.FileTransfer(direction, m_pipe, data, length, timeoutMs);
    }
    // The end's result, a hang-up read as the device gone for good.
    IoResult Judge(const win::TransferEnd& end);

    HANDLE m_pipe;
    win::OverlappedTransfers m_transfers;
    std::atomic<bool> m_gone{false};  // a hang-up was seen: every later call fails at once
};

IoResult VbusConnection::Channel::Judge(const win::TransferEnd& end) {
    if (end.result == IoResult::Error && IsHangUp(end.code)) {
        m_gone = true;
        return IoResult::Disconnected;
    }
    return end.result;
}

IoResult VbusConnection::Channel::Send(std::span<const std::uint8_t> message, unsigned timeoutMs) {
    if (m_gone) return IoResult::Disconnected;
    if (message.empty()) return IoResult::Error;
    const win::TransferEnd end = Transfer(win::OverlappedTransfers::Direction::Write,
                                          const_cast<std::uint8_t*>(message.data()),
                                          static_cast<DWORD>(message.size()), timeoutMs);
    const IoResult result = Judge(end);
    if (result == IoResult::Ok && end.moved != message.size()) return IoResult::Error;
    return result;
}

IoResult VbusConnection::Channel::ReceiveMessage(std::span<std::uint8_t> buffer, std::size_t& count,
                                                 unsigned timeoutMs) {
    count = 0;
    if (m_gone) return IoResult::Disconnected;
    if (buffer.empty()) return IoResult::Error;
    win::TransferEnd end = Transfer(win::OverlappedTransfers::Direction::Read, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), timeoutMs);
    const IoResult result = Judge(end);
    if (result != IoResult::Ok) return result;
    count = end.moved;
    // A longer message is cut to the buffer: the rest of it is read and dropped, as a datagram's is.
    while (end.code == ERROR_MORE_DATA) {
        std::uint8_t rest[256];
        end = Transfer(win::OverlappedTransfers::Direction::Read, rest, sizeof rest, INFINITE);
    }
    return IoResult::Ok;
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
