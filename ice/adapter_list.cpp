/*
 * Discovers adapters by opening the five transports in a fixed order, keeping a record per
 * transport that found a device and gathering what was seen but unusable into the search findings.
 * Global numbers run across the records in record order; FindAdapter maps one to a record and
 * local index, which Select and Describe build on, and the selection is that pair.
 */
#include "ice/adapter_list.h"

#include <algorithm>
#include <utility>

#include "link/products.h"
#include "platform/object_namespace.h"

namespace zel {

CAdapterList::CAdapterList(std::shared_ptr<platform::IHidBackend> hid, std::shared_ptr<platform::IBulkBackend> bulk)
    : m_winUsbGen1(bulk), m_hidGen1(hid), m_bulkGen0(bulk), m_winUsbGen0(bulk), m_hidGen0(std::move(hid)) {}

bool CAdapterList::Search() {
    // Records are dropped without closing their transports; Search relies on the caller having
    // closed them.
    m_records.clear();
    m_findings = SearchFindings();
    // The objects folder is checked first, so its refusal leads the unsafe folder list.
    NoteObjectsFolder();

    OpenTransport(m_winUsbGen1, 1, link::DeviceTableOf(link::DeviceTable::WinUsbGen1));
    // A generation-1 product seen on WinUSB (or present there but held) is not opened again
    // through its HID interface.
    const bool gen1OnPipes = m_winUsbGen1.GetDeviceCount() > 0 || m_winUsbGen1.GetOpenFailed() != 0;
    OpenTransport(m_hidGen1, 1,
                  link::DeviceTableOf(gen1OnPipes ? link::DeviceTable::HidGen1Short : link::DeviceTable::HidGen1Full));

    // Generation 0 tries the bulk driver first; WinUSB is tried with the same table only when the
    // bulk driver found nothing.
    if (!OpenTransport(m_bulkGen0, 0, link::DeviceTableOf(link::DeviceTable::BulkGen0))) {
        OpenTransport(m_winUsbGen0, 0, link::DeviceTableOf(link::DeviceTable::BulkGen0));
    }
    // For the bulk driver only found devices count; WinUSB also counts when GetOpenFailed is
    // nonzero, either way choosing the short HID table.
    const bool gen0OnPipes = m_bulkGen0.GetDeviceCount() > 0 || m_winUsbGen0.GetDeviceCount() > 0 ||
                             m_winUsbGen0.GetOpenFailed() != 0;
    OpenTransport(m_hidGen0, 0,
                  link::DeviceTableOf(gen0OnPipes ? link::DeviceTable::HidGen0Short : link::DeviceTable::HidGen0Full));
    return AnyOpen();
}

bool CAdapterList::OpenTransport(CUsbCmd& transport, int generation, std::span<const DeviceTableEntry> table) {
    const bool found = transport.Open(generation, table.data(), static_cast<std::uint16_t>(table.size()));
    NoteFindings(transport, generation);
    // Findings are noted before this check, so a transport that found nothing still reports held
    // devices and refused folders.
    if (!found) return false;
    m_records.push_back({1, generation, &transport});
    return true;
}

void CAdapterList::NoteFindings(const CUsbCmd& transport, int generation) {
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

void CAdapterList::NoteObjectsFolder() {
    std::string folder;
    std::string why;
    if (platform::ObjectsFolder(folder, why) == platform::FolderStatus::Unsafe) {
        m_findings.unsafeFolders.push_back("the adapter locks: " + why);
    }
}

void CAdapterList::CloseAll() {
    for (CTransportRecord& record : m_records) {
        record.m_bOpen = 0;
        record.m_pUsbCmd->CloseAll();
    }
    // Selection is reset along with the records, so SelectedTransport returns null afterwards.
    m_nSelectedRecord = -1;
    m_nSelectedDevice = -1;
    m_records.clear();
}

bool CAdapterList::AnyOpen() const {
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const CTransportRecord& record) { return record.m_bOpen != 0; });
}

unsigned CAdapterList::FirstAdapterOf(std::size_t record) const {
    unsigned base = 0;
    // Sums the device counts of the records before `record`; the loop also stops at the last
    // record, so GetCount can pass the size.
    for (std::size_t i = 0; i < record && i < m_records.size(); ++i) base += m_records[i].m_pUsbCmd->GetDeviceCount();
    return base;
}

std::optional<CAdapterList::Place> CAdapterList::FindAdapter(unsigned g) const {
    for (std::size_t i = 0, base = 0; i < m_records.size(); ++i) {
        const unsigned count = m_records[i].m_pUsbCmd->GetDeviceCount();
        // Example: counts 2 and 3, g = 3: record 0 gives 0+2 > 3 false, base becomes 2; record 1
        // gives 2+3 > 3, so Place{1, 1}. g = 5 falls past all and gives nullopt.
        if (base + count > g) return Place{i, static_cast<unsigned>(g - base)};
        base += count;
    }
    return std::nullopt;
}

unsigned CAdapterList::GetCount() const { return FirstAdapterOf(m_records.size()); }

unsigned CAdapterList::Select(unsigned g) {
    const std::optional<Place> place = FindAdapter(g);
    // An unknown g leaves the previous selection in place.
    if (!place) return 0;
    m_nSelectedRecord = static_cast<int>(place->record);
    m_nSelectedDevice = static_cast<int>(place->device);
    // g minus the local index is the record's first global index, added to what the transport's
    // SelectDevice returns.
    return m_records[place->record].m_pUsbCmd->SelectDevice(place->device) + (g - place->device);
}

const CTransportRecord* CAdapterList::SelectedRecord() const {
    // Both -1 and an index past the records count as no selection.
    if (m_nSelectedRecord < 0 || static_cast<std::size_t>(m_nSelectedRecord) >= m_records.size()) return nullptr;
    return &m_records[static_cast<std::size_t>(m_nSelectedRecord)];
}

unsigned CAdapterList::GetSelected() const {
    if (SelectedRecord() == nullptr) return 0;
    return FirstAdapterOf(static_cast<std::size_t>(m_nSelectedRecord)) + static_cast<unsigned>(m_nSelectedDevice);
}

CUsbCmd* CAdapterList::SelectedTransport() const {
    const CTransportRecord* record = SelectedRecord();
    return record == nullptr ? nullptr : record->m_pUsbCmd;
}

std::optional<int> CAdapterList::SelectedGeneration() const {
    const CTransportRecord* record = SelectedRecord();
    if (record == nullptr || record->m_bOpen == 0) return std::nullopt;
    return record->m_nPortGeneration;
}

void CAdapterList::KeepSelectedOnly() {
    // The records and their m_bOpen stay untouched, so the global numbering of the closed
    // transports' adapters is kept.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (static_cast<int>(i) == m_nSelectedRecord) {
            m_records[i].m_pUsbCmd->CloseOthers();
        } else {
            m_records[i].m_pUsbCmd->CloseAll();
        }
    }
}

bool CAdapterList::Describe(unsigned g, AdapterDescription& description) const {
    const std::optional<Place> place = FindAdapter(g);
    if (!place) return false;
    const CTransportRecord& record = m_records[place->record];
    UsbDeviceDescription device;
    // A transport that cannot describe its device makes the lookup fail, leaving `description`
    // unchanged.
    if (!record.m_pUsbCmd->DescribeDevice(place->device, device)) return false;
    description.kind = record.m_pUsbCmd->GetKindName();
    description.generation = record.m_nPortGeneration;
    description.vendorId = device.vendorId;
    description.productId = device.productId;
    description.path = device.path;
    return true;
}

}  // namespace zel
