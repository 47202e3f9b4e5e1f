/*
 * Runs overlapped transfers on one handle, each bounded by a time-out and endable by Cancel from
 * another thread. Three manual-reset events are made once: one per direction as the OVERLAPPED's
 * completion event, and one for Cancel. A Waiting guard counts the threads inside a transfer, so
 * Cancel signals only while one waits and the first new waiter clears a stale Cancel. Wait races
 * completion against Cancel and the time-out, and ResultOf maps the final code together with what
 * woke the wait into an IoResult.
 */
#include "platform/win/overlapped_transfers.h"

namespace zel::platform::win {

OverlappedTransfers::OverlappedTransfers()
    : m_cancel(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_readDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_writeDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

OverlappedTransfers::~OverlappedTransfers() {
    for (HANDLE event : {m_cancel, m_readDone, m_writeDone}) {
        if (event != nullptr) ::CloseHandle(event);
    }
}

bool OverlappedTransfers::Ready() const {
    return m_cancel != nullptr && m_readDone != nullptr && m_writeDone != nullptr;
}

TransferEnd OverlappedTransfers::FileTransfer(Direction direction, HANDLE handle, std::uint8_t* data, DWORD length,
                                              DWORD timeoutMs) {
    const bool reading = direction == Direction::Read;
    return Run(
        direction, timeoutMs,
        [&](OVERLAPPED& overlapped) {
            return reading ? ::ReadFile(handle, data, length, nullptr, &overlapped)
                           : ::WriteFile(handle, data, length, nullptr, &overlapped);
        },
        [&](OVERLAPPED& overlapped) { ::CancelIoEx(handle, &overlapped); },
        [&](OVERLAPPED& overlapped, DWORD& moved) { return ::GetOverlappedResult(handle, &overlapped, &moved, TRUE); });
}

void OverlappedTransfers::Cancel() {
    if (m_waiting.load() != 0) ::SetEvent(m_cancel);
}

OverlappedTransfers::Waiting::Waiting(OverlappedTransfers& transfers) : m_transfers(transfers) {
    // Only the waiter that raises the count from 0 resets the event, so a Cancel raised while
    // another thread already waits is not lost.
    if (m_transfers.m_waiting.fetch_add(1) == 0) ::ResetEvent(m_transfers.m_cancel);
}

OverlappedTransfers::Waiting::~Waiting() { --m_transfers.m_waiting; }

OverlappedTransfers::Woke OverlappedTransfers::Wait(HANDLE done, DWORD timeoutMs) const {
    const HANDLE events[2] = {done, m_cancel};
    const DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, timeoutMs);
    if (woke == WAIT_OBJECT_0) return Woke::Done;
    // WAIT_FAILED also lands in TimedOut, so the transfer is taken back.
    return woke == WAIT_OBJECT_0 + 1 ? Woke::Cancelled : Woke::TimedOut;
}

IoResult OverlappedTransfers::ResultOf(DWORD code, Woke woke) {
    if (code == ERROR_SUCCESS || code == ERROR_MORE_DATA) return IoResult::Ok;
    // Taken back by us: the reason we took it back. Aborted by anyone else: a failure.
    if (code == ERROR_OPERATION_ABORTED && woke != Woke::Done) {
        return woke == Woke::Cancelled ? IoResult::Cancelled : IoResult::Timeout;
    }
    return IoResult::Error;
}

}  // namespace zel::platform::win
