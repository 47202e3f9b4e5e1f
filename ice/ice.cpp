#include "ice/ice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "ice/adapter_error_text.h"
#include "ice/command_call.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "link/framing.h"
#include "lock/scoped_share_lock.h"
#include "platform/system_backends.h"

namespace zel {

CICE::CICE() : CICE(platform::MakeSystemHidBackend(), platform::MakeSystemBulkBackend()) {}

CICE::CICE(std::shared_ptr<platform::IHidBackend> hid, std::shared_ptr<platform::IBulkBackend> bulk)
    : m_adapters(std::move(hid), std::move(bulk)) {}

CICE::~CICE() { CICE::CloseAdapters(); }

void CICE::FindAdapters(bool reportNone) {
    ScopedMutex lock(m_mutex);
    if (m_adapters.AnyOpen()) return;
    if (m_adapters.Search()) {
        SelectAdapter(0);
    } else if (reportNone) {
        ReportNoAdapter(kNothingFoundMessage);
    }
}

void CICE::ReportNoAdapter(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

void CICE::CloseAdapters() {
    ScopedMutex lock(m_mutex);
    m_adapters.CloseAll();
    m_listedAdapters.clear();
}

void CICE::SetListedAdapters(std::vector<ListedAdapter> adapters) {
    ScopedMutex lock(m_mutex);
    m_listedAdapters = std::move(adapters);
}

std::vector<ListedAdapter> CICE::GetListedAdapters() {
    ScopedMutex lock(m_mutex);
    return m_listedAdapters;
}

void CICE::SetUnidentifiedAdapters(std::vector<UnidentifiedAdapter> adapters) {
    ScopedMutex lock(m_mutex);
    m_unidentifiedAdapters = std::move(adapters);
}

std::vector<UnidentifiedAdapter> CICE::GetUnidentifiedAdapters() {
    ScopedMutex lock(m_mutex);
    return m_unidentifiedAdapters;
}

unsigned CICE::GetAdapterCount() {
    ScopedMutex lock(m_mutex);
    return m_adapters.GetCount();
}

unsigned CICE::SelectAdapter(unsigned g) {
    ScopedMutex lock(m_mutex);
    const unsigned result = m_adapters.Select(g);
    m_nFirmwareVersion = -1;  // a newly selected adapter must be identified again
    return result;
}

unsigned CICE::GetSelectedAdapter() {
    ScopedMutex lock(m_mutex);
    return m_adapters.GetSelected();
}

void CICE::KeepSelectedOnly() {
    ScopedMutex lock(m_mutex);
    m_adapters.KeepSelectedOnly();
}

bool CICE::IsOpen() {
    ScopedMutex lock(m_mutex);
    return m_adapters.AnyOpen();
}

bool CICE::DescribeAdapter(unsigned g, AdapterDescription& description) {
    ScopedMutex lock(m_mutex);
    return m_adapters.Describe(g, description);
}

int CICE::Get_PortState() {
    const std::optional<int> generation = m_adapters.SelectedGeneration();
    if (!generation) throw CICEException(kPortStateMessage);
    return *generation;
}

std::uint16_t CICE::GetMaxPayload() {
    const int generation = Get_PortState();
    const CUsbCmd* transport = m_adapters.SelectedTransport();
    const unsigned packetSize = transport == nullptr ? 0 : transport->GetPacketSize(PacketDirection::HostToAdapter);
    return static_cast<std::uint16_t>(link::MaxPayload(generation, packetSize));
}

CUsbCmd* CICE::TransactionTransport() {
    // With nothing open (for example after a transport failure closed every adapter) a command
    // fails; it must not pass as if it had been answered.
    if (!m_adapters.AnyOpen()) FailTransfer(kNoAdapterMessage, TransferOutcome::NoDevice, false);
    return m_adapters.SelectedTransport();
}

unsigned CICE::GetReadChunk() { return link::ReadChunk(GetMaxPayload()); }

unsigned CICE::GetWriteChunk() { return link::WriteChunk(GetMaxPayload()); }

unsigned CICE::GetBatchLimit() {
    const unsigned maxPayload = GetMaxPayload();
    return link::BatchLimit(Get_PortState(), m_nFirmwareVersion, maxPayload);
}

std::uint32_t CICE::GetTargetKind() { return link::kTargetKindCortexM; }

void CICE::BeforeTargetReset() {}

void CICE::AfterTargetReset() {}

void CICE::HideBreakpoints(void*, std::uint32_t, std::uint32_t) {}

void CICE::ShowBreakpoints(void*, std::uint32_t, std::uint32_t) {}

void CICE::Transact(const void* cmd, unsigned cmdLen, void* reply, unsigned replyMax,
                    unsigned* replyLen, unsigned timeoutMs, bool wantReply) {
    const std::span<const std::uint8_t> packet(static_cast<const std::uint8_t*>(cmd), cmdLen);
    TransactRun(std::span(&packet, 1), reply, replyMax, replyLen, timeoutMs, wantReply);
}

void CICE::TransactRun(std::span<const std::span<const std::uint8_t>> packets, void* reply, unsigned replyMax,
                       unsigned* replyLen, unsigned timeoutMs, bool wantReply) {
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

void CICE::FailTransfer(const char* message, TransferOutcome outcome, bool closeAdapters) {
    m_nLastError = -1;
    if (closeAdapters) CloseAdapters();
    throw CICETransferException(message, outcome);
}

void CICE::FailShortReply() { FailTransfer(kReadErrorMessage, TransferOutcome::Malformed, false); }

CUsbCmd* CICE::ExchangeTransport() {
    m_nLastError = 0;
    if (!m_adapters.AnyOpen()) FailTransfer(kNoAdapterMessage, TransferOutcome::NoDevice, false);
    return m_adapters.SelectedTransport();
}

void CICE::SendPacket(const void* cmd, unsigned len, unsigned* count, unsigned timeoutMs) {
    CUsbCmd* transport = ExchangeTransport();
    if (transport == nullptr) return;
    if (!transport->SendCommand(cmd, len, count, timeoutMs)) {
        FailTransfer(kWriteErrorMessage, transport->GetLastOutcome(), true);
    }
}

void CICE::ReceivePacket(void* reply, unsigned max, unsigned* replyLen, unsigned timeoutMs) {
    CUsbCmd* transport = ExchangeTransport();
    if (transport == nullptr) return;
    if (!transport->ReceiveReply(reply, max, replyLen, timeoutMs)) {
        FailTransfer(kReadErrorMessage, transport->GetLastOutcome(), true);
    }
    if (transport->GetErrorFlag() == 0) return;
    QueryAdapterError();
}

void CICE::QueryAdapterError() {
    // Still under the lock Transact holds; the adapters stay open whatever the answer.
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

int CICE::GetFirmwareInfo(std::int32_t request, CFirmwareInfo* details) {
    ScopedMutex lock(m_mutex);
    // One full packet of 0xFF bytes carrying the request value.
    std::array<std::uint8_t, CUsbCmd::kPacketBufferSize> query;
    const unsigned length = std::min<unsigned>(GetMaxPayload(), static_cast<unsigned>(query.size()));
    link::FirmwareInfoRequest(std::span(query).first(length), static_cast<std::uint32_t>(request));

    static_assert(link::kFirmwareInfo.replyCapacity == sizeof(CFirmwareInfo::m_dwWords));
    CommandReply<link::kFirmwareInfo.replyCapacity> reply;
    for (int pass = 0; pass < 2; ++pass) {  // the second reply is the one used
        reply = ExchangeRequest<link::kFirmwareInfo>(*this, std::span(query).first(length));
    }
    m_nFirmwareVersion = static_cast<int>(reply.Word(0));
    if (details != nullptr) {
        for (std::size_t i = 0; i < std::size(details->m_dwWords); ++i) details->m_dwWords[i] = reply.Word(4 * i);
    }
    return m_nFirmwareVersion;
}

}  // namespace zel
