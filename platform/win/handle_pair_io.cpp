/*
 * Carries reads and writes over a pair of overlapped handles through one OverlappedTransfers;
 * without a write handle the read handle carries writes too. Write and Read check their input and
 * a sticky gone flag first, then run one transfer and pass its end through Judge. Judge turns the
 * device-gone codes into Disconnected and sets that flag, so every later call returns Disconnected
 * at once without touching the handles.
 */
#include "platform/win/handle_pair_io.h"

#include <utility>

namespace zel::platform::win {

// Consulted only for a transfer that ended in Error; any other result keeps its code untouched.
bool IsDeviceGoneCode(DWORD code) {
    switch (code) {
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEVICE_REMOVED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_BAD_COMMAND:
            return true;
        default:
            return false;
    }
}

HandlePairIo::HandlePairIo(OwnedHandle read, OwnedHandle write) : m_read(std::move(read)), m_write(std::move(write)) {}

HandlePairIo::~HandlePairIo() {
    // CancelIoEx with no OVERLAPPED takes back every pending transfer on the handle, whichever
    // thread started it; the handles close afterwards as the members are destroyed.
    for (const OwnedHandle* handle : {&m_read, &m_write}) {
        if (handle->Valid()) ::CancelIoEx(handle->Get(), nullptr);
    }
}

IoResult HandlePairIo::Judge(const TransferEnd& end) {
    if (end.result == IoResult::Error && IsDeviceGoneCode(end.code)) {
        // Never cleared by the code shown; the atomic lets the other direction's thread see it.
        m_gone = true;
        return IoResult::Disconnected;
    }
    return end.result;
}

IoResult HandlePairIo::Write(std::span<const std::uint8_t> data, unsigned timeoutMs, bool flush) {
    if (data.empty()) return IoResult::Error;
    if (m_gone) return IoResult::Disconnected;
    const HANDLE handle = WriteHandle();
    const auto length = static_cast<DWORD>(data.size());
    // WriteFile only reads the buffer.
    const TransferEnd end = m_transfers.FileTransfer(OverlappedTransfers::Direction::Write, handle,
                                                     const_cast<std::uint8_t*>(data.data()), length, timeoutMs);
    const IoResult result = Judge(end);
    if (result != IoResult::Ok) return result;
    // A short write, say 40 of 64 bytes moved, counts as Error, and then no flush runs.
    if (end.moved != length) return IoResult::Error;
    // The flush's result is ignored, so Ok stands even when it fails.
    if (flush) ::FlushFileBuffers(handle);
    return IoResult::Ok;
}

IoResult HandlePairIo::Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) {
    count = 0;
    if (buffer.empty()) return IoResult::Error;
    if (m_gone) return IoResult::Disconnected;
    const TransferEnd end = m_transfers.FileTransfer(OverlappedTransfers::Direction::Read, m_read.Get(), buffer.data(),
                                                     static_cast<DWORD>(buffer.size()), timeoutMs);
    const IoResult result = Judge(end);
    if (result == IoResult::Ok) count = end.moved;
    return result;
}

}  // namespace zel::platform::win
