/*
 * CICE is the session object: it owns the adapter set, the exchange that carries packets over the
 * selected adapter's transport, the target-memory helper, and the indicator lights. Its public
 * methods mostly take m_mutex and delegate to one of these. The exchange-level methods,
 * Get_PortState and Blink take no lock themselves, and Transact leaves the lock to its callers.
 * The session also caches the firmware version: SelectAdapter resets it to -1, GetFirmwareInfo
 * sets it, and GetBatchLimit uses it. Lists of listed and unidentified adapters are stored here
 * for other code to set and read.
 */
#include "ice/ice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "ice/command_call.h"
#include "ice/flash_ice.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "link/framing.h"
#include "lock/scoped_share_lock.h"
#include "platform/system_backends.h"

namespace zel {

CICE::CICE() : CICE(platform::MakeSystemHidBackend(), platform::MakeSystemBulkBackend()) {}

// m_exchange and m_lights are built on m_adapters, and m_memory on m_exchange. Members are
// initialized in declaration order, so that order must keep this sequence. The exchange receives a
// callback that closes every adapter through this session.
CICE::CICE(std::shared_ptr<platform::IHidBackend> hid, std::shared_ptr<platform::IBulkBackend> bulk)
    : m_adapters(std::move(hid), std::move(bulk)),
      m_exchange(m_adapters, [this] { CloseAdapters(); }),
      m_memory(*this, m_exchange),
      m_lights(*this, m_adapters) {}

// The qualified call runs this class's CloseAdapters.
CICE::~CICE() { CICE::CloseAdapters(); }

void CICE::FindAdapters(bool reportNone) {
    ScopedMutex lock(m_mutex);
    // An open adapter means discovery already happened, so a second call neither searches nor
    // changes the selection.
    if (m_adapters.AnyOpen()) return;
    if (m_adapters.Search()) {
        SelectAdapter(0);
    } else if (reportNone) {
        // The message goes only to stderr. It is printed only when the caller asks for it.
        ReportNoAdapter(kNothingFoundMessage);
    }
}

void CICE::ReportNoAdapter(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

void CICE::CloseAdapters() {
    ScopedMutex lock(m_mutex);
    m_adapters.CloseAll();
    // The listed adapters are cleared with the connections, while the unidentified list is left as
    // it is.
    m_listedAdapters.clear();
}

void CICE::SetListedAdapters(std::vector<ListedAdapter> adapters) {
    ScopedMutex lock(m_mutex);
    m_listedAdapters = std::move(adapters);
}

std::vector<ListedAdapter> CICE::GetListedAdapters() {
    ScopedMutex lock(m_mutex);
    // A copy is returned so that no reference into state guarded by m_mutex leaves the lock.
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
    // GetBatchLimit reads the value -1 until GetFirmwareInfo runs on the new adapter.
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
    // No lock is taken here. It throws kPortStateMessage when no adapter is selected.
    const std::optional<int> generation = m_adapters.SelectedGeneration();
    if (!generation) throw CICEException(kPortStateMessage);
    return *generation;
}

std::uint16_t CICE::GetMaxPayload() {
    const int generation = Get_PortState();
    const CUsbCmd* transport = m_adapters.SelectedTransport();
    // A selection without a transport counts as packet size 0.
    const unsigned packetSize = transport == nullptr ? 0 : transport->GetPacketSize(PacketDirection::HostToAdapter);
    return static_cast<std::uint16_t>(link::MaxPayload(generation, packetSize));
}

unsigned CICE::GetReadChunk() { return link::ReadChunk(GetMaxPayload()); }

unsigned CICE::GetWriteChunk() { return link::WriteChunk(GetMaxPayload()); }

unsigned CICE::GetBatchLimit() {
    const unsigned maxPayload = GetMaxPayload();
    // GetMaxPayload runs first and throws when no adapter is selected, before the port and
    // firmware values are used.
    return link::BatchLimit(Get_PortState(), m_nFirmwareVersion, maxPayload);
}

// The base session always reports Cortex-M; the reset and breakpoint hooks below do nothing here.
std::uint32_t CICE::GetTargetKind() { return link::kTargetKindCortexM; }

void CICE::BeforeTargetReset() {}

void CICE::AfterTargetReset() {}

void CICE::HideBreakpoints(void*, std::uint32_t, std::uint32_t) {}

void CICE::ShowBreakpoints(void*, std::uint32_t, std::uint32_t) {}

// ---- The exchange ---------------------------------------------------------------------------------

void CICE::Transact(const void* cmd, unsigned cmdLen, void* reply, unsigned replyMax, unsigned* replyLen,
                    unsigned timeoutMs, bool wantReply) {
    // The exchange runs without taking m_mutex, so callers such as CallCommand must already hold
    // it.
    m_exchange.Transact(cmd, cmdLen, reply, replyMax, replyLen, timeoutMs, wantReply);
}

void CICE::TransactRun(std::span<const std::span<const std::uint8_t>> packets, void* reply, unsigned replyMax,
                       unsigned* replyLen, unsigned timeoutMs, bool wantReply) {
    m_exchange.TransactRun(packets, reply, replyMax, replyLen, timeoutMs, wantReply);
}

void CICE::SendPacket(const void* cmd, unsigned len, unsigned* count, unsigned timeoutMs) {
    m_exchange.SendPacket(cmd, len, count, timeoutMs);
}

void CICE::ReceivePacket(void* reply, unsigned max, unsigned* replyLen, unsigned timeoutMs) {
    m_exchange.ReceivePacket(reply, max, replyLen, timeoutMs);
}

// ---- Target memory --------------------------------------------------------------------------------

unsigned CICE::ReadBlock(std::uint32_t address, std::uint32_t length, void* buffer, bool hideBreakpoints) {
    ScopedMutex lock(m_mutex);
    return m_memory.ReadBlock(address, length, buffer, hideBreakpoints);
}

unsigned CICE::WriteBlock(std::uint32_t address, std::uint32_t length, const void* data, bool showBreakpoints) {
    ScopedMutex lock(m_mutex);
    return m_memory.WriteBlock(address, length, data, showBreakpoints);
}

void CICE::ReadMemory(std::uint32_t address, void* buffer, std::uint32_t length, bool hideBreakpoints, bool) {
    ScopedMutex lock(m_mutex);
    m_memory.Read(address, buffer, length, hideBreakpoints);
}

void CICE::WriteMemory(std::uint32_t address, const void* data, std::uint32_t length, bool showBreakpoints) {
    ScopedMutex lock(m_mutex);
    m_memory.Write(address, data, length, showBreakpoints);
}

// ---- The lights -----------------------------------------------------------------------------------

unsigned CICE::GetIndicatorState() {
    ScopedMutex lock(m_mutex);
    return m_lights.State();
}

void CICE::SetIndicators(unsigned state) {
    ScopedMutex lock(m_mutex);
    m_lights.Set(state);
}

// Unlike the other light calls, Blink does not take m_mutex.
void CICE::Blink(unsigned mask, unsigned intervalMs, unsigned count) { m_lights.Blink(mask, intervalMs, count); }

// ---- The adapter's own flash and firmware ---------------------------------------------------------

std::uint32_t CICE::ReadAdapterID() {
    ScopedMutex lock(m_mutex);
    // The port is checked first, so a missing adapter throws before SelectedTransport is used for
    // the share lock.
    const int generation = Get_PortState();
    // One flash read is a dozen exchanges; no other process may come between them.
    ScopedShareLock<CUsbCmd::Area> area(m_adapters.SelectedTransport()->GetShareAreas());
    return ReadAdapterIdFromFlash(*this, generation);
}

int CICE::GetFirmwareInfo(std::int32_t request, CFirmwareInfo* details) {
    ScopedMutex lock(m_mutex);
    // One full packet of 0xFF bytes carrying the request value.
    std::array<std::uint8_t, CUsbCmd::kPacketBufferSize> query;
    // The query is one maximum payload long, capped at the buffer size.
    const unsigned length = std::min<unsigned>(GetMaxPayload(), static_cast<unsigned>(query.size()));
    link::FirmwareInfoRequest(std::span(query).first(length), static_cast<std::uint32_t>(request));

    static_assert(link::kFirmwareInfo.replyCapacity == sizeof(CFirmwareInfo::m_dwWords));
    CommandReply<link::kFirmwareInfo.replyCapacity> reply;
    // The request is exchanged twice, and only the second reply is kept.
    for (int pass = 0; pass < 2; ++pass) {  // the second reply is the one used
        reply = ExchangeRequest<link::kFirmwareInfo>(*this, std::span(query).first(length));
    }
    // Word 0 becomes the cached firmware version that GetBatchLimit uses.
    m_nFirmwareVersion = static_cast<int>(reply.Word(0));
    if (details != nullptr) {
        // Bytes missing from a short reply read as 0, so the matching words come out zero.
        for (std::size_t i = 0; i < std::size(details->m_dwWords); ++i) details->m_dwWords[i] = reply.Word(4 * i);
    }
    return m_nFirmwareVersion;
}

}  // namespace zel
