#include "ice/ice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "ice/adapter_error_text.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/products.h"
#include "lock/scoped_share_lock.h"
#include "platform/object_namespace.h"
#include "platform/system_backends.h"

namespace zel {
namespace {

// The outcome of the latest exchange, per thread, with the session it belongs to.
struct ThreadOutcome {
    const CICE* session = nullptr;
    TransferOutcome outcome = TransferOutcome::Ok;
};
thread_local ThreadOutcome t_lastOutcome;

}  // namespace

CICE::CICE() : CICE(platform::MakeSystemHidBackend(), platform::MakeSystemBulkBackend()) {}

CICE::CICE(std::shared_ptr<platform::IHidBackend> hid, std::shared_ptr<platform::IBulkBackend> bulk)
    : m_winUsbGen1(bulk), m_hidGen1(hid), m_bulkGen0(bulk), m_winUsbGen0(bulk), m_hidGen0(hid) {}

CICE::~CICE() { CICE::CloseAdapters(); }

bool CICE::AnyRecordOpen() const {
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const CTransportRecord& record) { return record.m_bOpen != 0; });
}

bool CICE::SelectedRecordValid() const {
    return m_nSelectedRecord >= 0 && static_cast<std::size_t>(m_nSelectedRecord) < m_records.size();
}

CUsbCmd* CICE::SelectedTransport() const {
    return SelectedRecordValid() ? m_records[static_cast<std::size_t>(m_nSelectedRecord)].m_pUsbCmd : nullptr;
}

bool CICE::OpenTransport(CUsbCmd& transport, int generation, std::span<const DeviceTableEntry> table) {
    const bool found = transport.Open(generation, table.data(), static_cast<std::uint16_t>(table.size()));
    NoteFindings(transport, generation);
    if (!found) return false;
    m_records.push_back({1, generation, &transport});
    return true;
}

void CICE::NoteFindings(const CUsbCmd& transport, int generation) {
    const SearchReport& report = transport.GetSearchReport();
    for (const UsbDeviceDescription& device : report.held) {
        m_findings.held.push_back(
            {transport.GetKindName(), generation, device.vendorId, device.productId, device.path});
    }
    // Every transport lists the same bus folder: each refusal is told once.
    for (const std::string& folder : report.unsafeFolders) {
        if (std::find(m_findings.unsafeFolders.begin(), m_findings.unsafeFolders.end(), folder) ==
            m_findings.unsafeFolders.end()) {
            m_findings.unsafeFolders.push_back(folder);
        }
    }
}

void CICE::NoteObjectsFolder() {
    std::string folder;
    std::string why;
    if (platform::ObjectsFolder(folder, why) == platform::FolderStatus::Unsafe) {
        m_findings.unsafeFolders.push_back("the adapter locks: " + why);
    }
}

void CICE::FindAdapters(bool reportNone) {
    ScopedMutex lock(m_mutex);
    if (AnyRecordOpen()) return;
    m_records.clear();
    m_findings = SearchFindings();
    NoteObjectsFolder();

    OpenTransport(m_winUsbGen1, 1, link::DeviceTableOf(link::DeviceTable::WinUsbGen1));
    // A generation-1 product seen on WinUSB (or present there but held) is not opened again
    // through its HID interface.
    const bool gen1OnPipes = m_winUsbGen1.GetDeviceCount() > 0 || m_winUsbGen1.GetOpenFailed() != 0;
    OpenTransport(m_hidGen1, 1, link::DeviceTableOf(gen1OnPipes ? link::DeviceTable::HidGen1Short : link::DeviceTable::HidGen1Full));

    if (!OpenTransport(m_bulkGen0, 0, link::DeviceTableOf(link::DeviceTable::BulkGen0))) {
        OpenTransport(m_winUsbGen0, 0, link::DeviceTableOf(link::DeviceTable::BulkGen0));
    }
    const bool gen0OnPipes = m_bulkGen0.GetDeviceCount() > 0 || m_winUsbGen0.GetDeviceCount() > 0 ||
                             m_winUsbGen0.GetOpenFailed() != 0;
    OpenTransport(m_hidGen0, 0, link::DeviceTableOf(gen0OnPipes ? link::DeviceTable::HidGen0Short : link::DeviceTable::HidGen0Full));

    if (AnyRecordOpen()) {
        SelectAdapter(0);
    } else if (reportNone) {
        ReportNoAdapter(kNothingFoundMessage);
    }
}

void CICE::ReportNoAdapter(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

void CICE::CloseAdapters() {
    ScopedMutex lock(m_mutex);
    for (CTransportRecord& record : m_records) {
        record.m_bOpen = 0;
        record.m_pUsbCmd->CloseAll();
    }
    m_nSelectedRecord = -1;
    m_nSelectedDevice = -1;
    m_records.clear();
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

unsigned CICE::FirstAdapterOf(std::size_t record) const {
    unsigned base = 0;
    for (std::size_t i = 0; i < record && i < m_records.size(); ++i) base += m_records[i].m_pUsbCmd->GetDeviceCount();
    return base;
}

std::optional<CICE::AdapterPlace> CICE::FindAdapter(unsigned g) const {
    for (std::size_t i = 0, base = 0; i < m_records.size(); ++i) {
        const unsigned count = m_records[i].m_pUsbCmd->GetDeviceCount();
        if (base + count > g) return AdapterPlace{i, static_cast<unsigned>(g - base)};
        base += count;
    }
    return std::nullopt;
}

unsigned CICE::GetAdapterCount() {
    ScopedMutex lock(m_mutex);
    return FirstAdapterOf(m_records.size());
}

unsigned CICE::SelectAdapter(unsigned g) {
    ScopedMutex lock(m_mutex);
    unsigned result = 0;
    if (const std::optional<AdapterPlace> place = FindAdapter(g)) {
        m_nSelectedRecord = static_cast<int>(place->record);
        m_nSelectedDevice = static_cast<int>(place->device);
        result = m_records[place->record].m_pUsbCmd->SelectDevice(place->device) + (g - place->device);
    }
    m_nFirmwareVersion = -1;  // a newly selected adapter must be identified again
    return result;
}

unsigned CICE::GetSelectedAdapter() {
    ScopedMutex lock(m_mutex);
    if (!SelectedRecordValid()) return 0;
    return FirstAdapterOf(static_cast<std::size_t>(m_nSelectedRecord)) + static_cast<unsigned>(m_nSelectedDevice);
}

void CICE::KeepSelectedOnly() {
    ScopedMutex lock(m_mutex);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (static_cast<int>(i) == m_nSelectedRecord) {
            m_records[i].m_pUsbCmd->CloseOthers();
        } else {
            m_records[i].m_pUsbCmd->CloseAll();
        }
    }
}

bool CICE::IsOpen() {
    ScopedMutex lock(m_mutex);
    int open = 0;
    for (const CTransportRecord& record : m_records) open |= record.m_bOpen;
    return open == 1;
}

bool CICE::DescribeAdapter(unsigned g, AdapterDescription& description) {
    ScopedMutex lock(m_mutex);
    const std::optional<AdapterPlace> place = FindAdapter(g);
    if (!place) return false;
    const CTransportRecord& record = m_records[place->record];
    UsbDeviceDescription device;
    if (!record.m_pUsbCmd->DescribeDevice(place->device, device)) return false;
    description.kind = record.m_pUsbCmd->GetKindName();
    description.generation = record.m_nPortGeneration;
    description.vendorId = device.vendorId;
    description.productId = device.productId;
    description.path = device.path;
    return true;
}

int CICE::Get_PortState() {
    if (!SelectedRecordValid() || m_records[static_cast<std::size_t>(m_nSelectedRecord)].m_bOpen == 0) {
        throw CICEException(kPortStateMessage);
    }
    return m_records[static_cast<std::size_t>(m_nSelectedRecord)].m_nPortGeneration;
}

std::uint16_t CICE::GetMaxPayload() {
    const int generation = Get_PortState();
    const CUsbCmd* transport = SelectedTransport();
    return static_cast<std::uint16_t>(link::MaxPayload(generation, transport == nullptr ? 0 : transport->GetPacketSize(0)));
}

CUsbCmd* CICE::TransactionTransport() {
    // With nothing open (for example after a transport failure closed every adapter) a command
    // fails; it must not pass as if it had been answered.
    if (!AnyRecordOpen()) FailTransfer(kNoAdapterMessage, TransferOutcome::NoDevice, false);
    return SelectedTransport();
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
    CUsbCmd* transport = TransactionTransport();
    if (transport == nullptr) return;
    // Held from before the tag advances until the reply (and any error query) has been read, so
    // no other process sends to this adapter meanwhile.
    ScopedShareLock<CUsbCmd::Area> lock(transport->GetShareAreas());
    SendPacket(cmd, cmdLen, nullptr, timeoutMs);
    if (wantReply) ReceivePacket(reply, replyMax, replyLen, timeoutMs);
}

TransferOutcome CICE::GetLastTransferOutcome() const {
    return t_lastOutcome.session == this ? t_lastOutcome.outcome : TransferOutcome::Ok;
}

void CICE::FailTransfer(const char* message, TransferOutcome outcome, bool closeAdapters) {
    m_nLastError = -1;
    t_lastOutcome = {this, outcome};
    if (closeAdapters) CloseAdapters();
    throw CICETransferException(message, outcome);
}

void CICE::FailShortReply() { FailTransfer(kReadErrorMessage, TransferOutcome::Malformed, false); }

CUsbCmd* CICE::ExchangeTransport() {
    m_nLastError = 0;
    t_lastOutcome = {this, TransferOutcome::Ok};
    if (!AnyRecordOpen()) FailTransfer(kNoAdapterMessage, TransferOutcome::NoDevice, false);
    return SelectedTransport();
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
    CUsbCmd* transport = SelectedTransport();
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

    std::array<std::uint8_t, link::kFirmwareInfo.replyCapacity> reply{};
    static_assert(sizeof reply == sizeof(CFirmwareInfo::m_dwWords));
    for (int pass = 0; pass < 2; ++pass) {  // the second reply is the one used
        reply.fill(0);
        unsigned received = 0;
        Transact(query.data(), length, reply.data(), static_cast<unsigned>(reply.size()), &received,
                 kCommandTimeoutMs, true);
    }
    m_nFirmwareVersion = static_cast<int>(link::LoadU32(reply, 0));
    if (details != nullptr) {
        for (std::size_t i = 0; i < std::size(details->m_dwWords); ++i) {
            details->m_dwWords[i] = link::LoadU32(reply, 4 * i);
        }
    }
    return m_nFirmwareVersion;
}

}  // namespace zel
