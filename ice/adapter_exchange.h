#pragma once
// CAdapterExchange: the one exchange of packets with the adapter list's selected adapter, and its
// failures. Transact sends one command packet and, when asked, reads the reply with the same tag;
// TransactRun does it for a command of several packets answered once. Both hold the selected
// adapter's shared command area lock (cross-process) from the first packet to the reply.
//
// The failures (texts in ice/session_texts.h):
//   - nothing open:               CICETransferException "There is no Zel-Link connected to a USB
//                                 port.", outcome NoDevice
//   - write / read failed:        CICETransferException "ICE write error." / "ICE read error or
//                                 time-out." with the transport's outcome, after the owner closed
//                                 every adapter (the callback given at construction)
//   - a reply shorter than asked: FailShortReply, "ICE read error or time-out.", outcome
//                                 Malformed; the adapters stay open
//   - a reply with the error bit: the adapter is asked for its code (0xFC) and CICEException
//                                 "ICE: Cmd error - ..." is thrown; the adapters stay open
// The last error is -1 after a transfer failure, the adapter's code after an error reply, and 0
// again at the start of the next packet.
//
// The exchange takes no session lock: its owner (CICE) holds the session's lock around every
// call, so the session lock is always taken before the area lock.

#include <cstdint>
#include <functional>
#include <span>

#include "usb/transfer_outcome.h"

namespace zel {

class CAdapterList;
class CUsbCmd;

class CAdapterExchange {
public:
    // On `adapters`' selected transport; `closeAll` closes every adapter of the session (a
    // transfer failure calls it before it throws).
    CAdapterExchange(CAdapterList& adapters, std::function<void()> closeAll);
    CAdapterExchange(const CAdapterExchange&) = delete;
    CAdapterExchange& operator=(const CAdapterExchange&) = delete;

    void Transact(const void* cmd, unsigned cmdLen, void* reply, unsigned replyMax, unsigned* replyLen,
                  unsigned timeoutMs, bool wantReply);
    // The packets in order, then the reply, under one hold of the shared-area lock so that no other
    // process's packet falls between; the packets after the first continue the command.
    void TransactRun(std::span<const std::span<const std::uint8_t>> packets, void* reply, unsigned replyMax,
                     unsigned* replyLen, unsigned timeoutMs, bool wantReply);
    void SendPacket(const void* cmd, unsigned len, unsigned* count, unsigned timeoutMs);
    void ReceivePacket(void* reply, unsigned max, unsigned* replyLen, unsigned timeoutMs);

    // A reply that carried fewer bytes than the data asked for (the exchange itself worked).
    [[noreturn]] void FailShortReply();
    int GetLastError() const { return m_nLastError; }

private:
    // The selected transport for one packet: throws the no-adapter failure when nothing is open,
    // and clears the last error; null when no record is selected (nothing to exchange).
    CUsbCmd* PacketTransport();
    // The selected transport for a transaction: as PacketTransport, the last error kept.
    CUsbCmd* TransactionTransport();
    // The one way an exchange fails: last error -1, every adapter closed when `closeAdapters`,
    // and CICETransferException(message, outcome) thrown.
    [[noreturn]] void FailTransfer(const char* message, TransferOutcome outcome, bool closeAdapters);
    // Asks the adapter for the code behind an error reply and throws it.
    [[noreturn]] void QueryAdapterError();

    CAdapterList& m_adapters;
    std::function<void()> m_closeAll;
    int m_nLastError = 0;
};

}  // namespace zel
