// The event loop on Windows: it waits on an I/O completion port. The pipes attached to it complete
// their transfers there (each attached handle has a key of its own), and Post and Stop post an
// empty completion with key 0 to wake it.

#include "platform/event_loop.h"

#include <windows.h>

#include <stdexcept>

namespace zel::platform {
namespace {

constexpr ULONG_PTR kWakeKey = 0;

HANDLE Port(std::intptr_t wake) { return reinterpret_cast<HANDLE>(wake); }

}  // namespace

EventLoop::EventLoop()
    : m_wake(reinterpret_cast<std::intptr_t>(::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1))) {
    if (m_wake == 0) throw std::runtime_error("cannot create the event loop's completion port");
}

EventLoop::~EventLoop() { ::CloseHandle(Port(m_wake)); }

std::uint64_t EventLoop::Attach(std::intptr_t handle, CompletionHandler handler) {
    const std::uint64_t key = m_nextKey++;
    if (::CreateIoCompletionPort(reinterpret_cast<HANDLE>(handle), Port(m_wake), static_cast<ULONG_PTR>(key), 0) ==
        nullptr) {
        return 0;
    }
    m_attached.emplace(key, std::move(handler));
    return key;
}

void EventLoop::Detach(std::uint64_t key) { m_attached.erase(key); }

void EventLoop::Wake() { ::PostQueuedCompletionStatus(Port(m_wake), 0, kWakeKey, nullptr); }

void EventLoop::Run() {
    for (;;) {
        if (TakeStop()) return;
        DWORD timeoutMs = INFINITE;
        Clock::duration wait{};
        if (NextTimerWait(wait)) {
            // Up to the next whole millisecond: a timer is never run early.
            timeoutMs = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        }
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const BOOL ok = ::GetQueuedCompletionStatus(Port(m_wake), &bytes, &key, &overlapped, timeoutMs);
        const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
        if (overlapped == nullptr) {
            // A wake-up, or the wait timed out: nothing was completed.
            if (ok && key == kWakeKey) RunPosted();
        } else {
            const auto it = m_attached.find(static_cast<std::uint64_t>(key));
            if (it != m_attached.end()) {
                const CompletionHandler handler = it->second;  // may detach itself
                handler(overlapped, bytes, error);
            }
        }
        RunDueTimers();
    }
}

}  // namespace zel::platform
