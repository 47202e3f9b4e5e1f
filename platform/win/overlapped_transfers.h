#pragma once
// The overlapped transfers of one open handle (a pipe, a HID device, a bulk pipe, a WinUSB
// interface): each waits for its completion, a Cancel, or the end of its time-out, and a transfer
// not done by then is taken back before the call returns (one that completed meanwhile still
// counts). The carriers differ only in how a transfer starts, is taken back and ends, and in
// which error codes mean that the device is gone.

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "platform/usb_io.h"

namespace zel::platform::win {

// How one transfer ended. `result` is Ok, Timeout, Cancelled or Error; on Error `code` holds the
// system's code, which the carrier may read as Disconnected. On Ok, `code` is ERROR_MORE_DATA
// when a message was longer than the buffer.
struct TransferEnd {
    IoResult result = IoResult::Error;
    DWORD moved = 0;
    DWORD code = ERROR_SUCCESS;
};

class OverlappedTransfers {
public:
    enum class Direction { Read, Write };

    OverlappedTransfers();
    ~OverlappedTransfers();
    OverlappedTransfers(const OverlappedTransfers&) = delete;
    OverlappedTransfers& operator=(const OverlappedTransfers&) = delete;

    // False when the system gave no events (then no transfer may run).
    bool Ready() const;

    // One transfer: start(OVERLAPPED&) begins it and returns the system call's BOOL (FALSE with
    // ERROR_IO_PENDING: under way); takeBack(OVERLAPPED&) cancels it; finish(OVERLAPPED&, DWORD&
    // moved) waits for its end and returns the BOOL of the result call. One transfer per
    // direction at a time.
    template <class Start, class TakeBack, class Finish>
    TransferEnd Run(Direction direction, DWORD timeoutMs, Start&& start, TakeBack&& takeBack, Finish&& finish) {
        Waiting waiting(*this);
        OVERLAPPED overlapped{};
        overlapped.hEvent = DoneEvent(direction);
        ::ResetEvent(overlapped.hEvent);
        TransferEnd end;
        if (!start(overlapped)) {
            end.code = ::GetLastError();
            if (end.code != ERROR_IO_PENDING && end.code != ERROR_MORE_DATA) return end;
        }
        const Woke woke = Wait(overlapped.hEvent, timeoutMs);
        if (woke != Woke::Done) takeBack(overlapped);
        end.code = finish(overlapped, end.moved) ? ERROR_SUCCESS : ::GetLastError();
        end.result = ResultOf(end.code, woke);
        return end;
    }

    // ReadFile or WriteFile (by `direction`) of `length` bytes at `data` on `handle`, taken back by
    // CancelIoEx.
    TransferEnd FileTransfer(Direction direction, HANDLE handle, std::uint8_t* data, DWORD length, DWORD timeoutMs);

    // Ends the transfer another thread waits in (it returns Cancelled); nothing when none waits.
    void Cancel();

private:
    enum class Woke { Done, Cancelled, TimedOut };

    // Counts a thread as waiting for the life of one transfer, so Cancel knows to signal; an old
    // Cancel is not for the first new waiter.
    class Waiting {
    public:
        explicit Waiting(OverlappedTransfers& transfers);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        OverlappedTransfers& m_transfers;
    };

    HANDLE DoneEvent(Direction direction) const { return direction == Direction::Read ? m_readDone : m_writeDone; }
    Woke Wait(HANDLE done, DWORD timeoutMs) const;
    static IoResult ResultOf(DWORD code, Woke woke);

    HANDLE m_cancel;     // manual reset, set by Cancel
    HANDLE m_readDone;   // manual reset, the completion event of reads
    HANDLE m_writeDone;  // manual reset, the completion event of writes
    std::atomic<int> m_waiting{0};
};

}  // namespace zel::platform::win
