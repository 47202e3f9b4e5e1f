#include "ice/adapter_exchange.h"

#include <array>
#include <utility>

#include "ice/adapter_error_text.h"
#include "ice/adapter_list.h"
#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "lock/scoped_share_lock.h"

namespace zel {

CAdapterExchange::CAdapterExchange(CAdapterList& adapters, std::function<void()> closeAll)
    : m_adapters(adapters), m_closeAll(std::move(closeAll)) {}

void CAdapterExchange::Transact(const void* cmd, unsigned cmdLen, void* reply, unsigned replyMax,
                                unsigned* replyLen, unsigned timeoutMs, bool wantReply) {
    const std::span<const std::uint8_t> packet(static_cast<const std::uint8_t*>(cmd), cmdLen);
    TransactRun(std::span(&packet, 1), reply, replyMax, replyLen, timeoutMs, wantReply);
}

void CAdapterExchange::TransactRun(std::span<const std::span<const std::uint8_t>> packets, void* reply,
                                   unsigned replyMax, unsigned* replyLen, unsigned timeoutMs, bool wantReply) {
    CUsbCmd* transport = TransactionTransport();
    if (transport == nullptr) return;
    // Held from before the tag advances until the reply (and any error query) has been read, so
    // no other process sends to this adapter meanwhile.
    ScopedShareLock<CUsbCmd::Area> lock(transport->GetShareAreas());
    // The packets after the first continue this command: nothing can have been queued for us
    // since the first one, so no stale input is drained before them.
    struct Continuing {
        CUsbCmd& transport;
        ~Continuing() { transport.SetContinuingCommand(false); }
    } continuing{*transport};
    for (std::size_t i = 0; i < packets.size(); ++i) {
        if (i == 1) transport->SetContinuingCommand(true);
        SendPacket(packets[i].data(), static_cast<unsigned>(packets[i].size()), nullptr, timeoutMs);
    }
    if (wantReply) ReceivePacket(reply, replyMax, replyLen, timeoutMs);
}

void CAdapterExchange::SendPacket(const void* cmd, unsigned len, unsigned* count, unsigned timeoutMs) {
    CUsbCmd* transport = PacketTransport();
    if (transport == nullptr) return;
    if (!transport->SendCommand(cmd, len, count, timeoutMs)) {
        FailTransfer(kWriteErrorMessage, transport->GetLastOutcome(), true);
    }
}

void CAdapterExchange::ReceivePacket(void* reply, unsigned max, unsigned* replyLen, unsigned timeoutMs) {
    CUsbCmd* transport = PacketTransport();
    if (transport == nullptr) return;
    if (!transport->ReceiveReply(reply, max, replyLen, timeoutMs)) {
        FailTransfer(kReadErrorMessage, transport->GetLastOutcome(), true);
    }
    if (transport->GetErrorFlag() == 0) return;
    QueryAdapterError();
}

void CAdapterExchange::FailShortReply() { FailTransfer(kReadErrorMessage, TransferOutcome::Malformed, false); }

CUsbCmd* CAdapterExchange::TransactionTransport() {
    // With nothing open (for example after a transport failure closed every adapter) a command
    // fails; it must not pass as if it had been answered.
    if (!m_adapters.AnyOpen()) FailTransfer(kNoAdapterMessage, TransferOutcome::NoDevice, false);
    return m_adapters.SelectedTransport();
}

CUsbCmd* CAdapterExchange::PacketTransport() {
    m_nLastError = 0;
    return TransactionTransport();
}

void CAdapterExchange::FailTransfer(const char* message, TransferOutcome outcome, bool closeAdapters) {
    m_nLastError = -1;
    if (closeAdapters) m_closeAll();
    throw CICETransferException(message, outcome);
}

void CAdapterExchange::QueryAdapterError() {
    // Still under the lock TransactRun holds; the adapters stay open whatever the answer.
    CUsbCmd* transport = m_adapters.SelectedTransport();
    if (transport == nullptr) FailTransfer(kUnknownCmdErrorMessage, TransferOutcome::NoDevice, false);
    const auto query = link::Request(link::kErrorQuery.code);
    std::array<std::uint8_t, link::kErrorQuery.replyCapacity> code{};  // bytes that do not arrive stay 0
    unsigned received = 0;
    if (transport->SendCommand(query.data(), static_cast<unsigned>(query.size()), nullptr, kCommandTimeoutMs) &&
        transport->ReceiveReply(code.data(), static_cast<unsigned>(code.size()), &received, kCommandTimeoutMs)) {
        const std::uint32_t value = link::LoadU32(code, 0);
        m_nLastError = static_cast<int>(value);
        throw CICEException(AdapterErrorMessage(value));
    }
    FailTransfer(kUnknownCmdErrorMessage, transport->GetLastOutcome(), false);
}

}  // namespace zel
