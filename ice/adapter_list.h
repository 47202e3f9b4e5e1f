#pragma once
// CAdapterList: the adapters a session can reach. It owns the five transports (HID generation 0
// and 1, the bulk driver generation 0, WinUSB generation 0 and 1), opens them in the fixed
// discovery order and keeps one transport record per transport that found a device. Adapters
// are numbered as one range across the records, in record order; FindAdapter is the one lookup
// of that numbering. The list takes no lock: CICE holds its session lock around every call.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bulk_backend.h"
#include "platform/hid_backend.h"
#include "usb/bulk_usb.h"
#include "usb/device_table.h"
#include "usb/hid_cmd.h"
#include "usb/win_usb.h"

namespace zel {

struct CTransportRecord {
    int m_bOpen = 0;            // 1 while the transport is open, 0 after CloseAdapters
    int m_nPortGeneration = 0;  // the generation the transport was opened with
    CUsbCmd* m_pUsbCmd = nullptr;  // one of the list's transports; not owned
};

// One adapter as a listing shows it.
struct AdapterDescription {
    std::string kind;  // "winusb", "hid" or "bulk"
    int generation = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;
};

// What a search saw but could not use, so that an adapter that is missing from the list can be
// explained: adapters another program holds (present, of our products, but their open was refused
// as busy: they are not numbered and cannot be chosen), and folders refused as unsafe (a link,
// another user's, open to others), each a reason for the user that names the folder: the folder
// devices are published in, or the one that holds the adapters' locks and shared areas.
struct SearchFindings {
    std::vector<AdapterDescription> held;
    std::vector<std::string> unsafeFolders;
};

class CAdapterList {
public:
    CAdapterList(std::shared_ptr<platform::IHidBackend> hid, std::shared_ptr<platform::IBulkBackend> bulk);
    CAdapterList(const CAdapterList&) = delete;
    CAdapterList& operator=(const CAdapterList&) = delete;

    // Opens the transports in their fixed order, after forgetting the last search; true when any
    // found a device. The caller makes sure none is open.
    bool Search();
    const SearchFindings& GetSearchFindings() const { return m_findings; }
    // Closes every transport and empties the list; the search findings stay.
    void CloseAll();
    bool AnyOpen() const;

    // Where global adapter g lies: its record and its index within that record's transport.
    struct Place {
        std::size_t record;
        unsigned device;
    };
    // The one walk of the global numbering: the devices of the records before a record come first.
    std::optional<Place> FindAdapter(unsigned g) const;
    unsigned GetCount() const;

    // Selects global adapter g as CICE::SelectAdapter describes; 0 and no change when g names no
    // adapter.
    unsigned Select(unsigned g);
    // Global index of the selected adapter; 0 when none.
    unsigned GetSelected() const;
    // The selected transport; null when no record is selected.
    CUsbCmd* SelectedTransport() const;
    // The generation of the selected record while it is open.
    std::optional<int> SelectedGeneration() const;
    // Closes every adapter but the selected one; the records and their numbering stay.
    void KeepSelectedOnly();
    bool Describe(unsigned g, AdapterDescription& description) const;

private:
    unsigned FirstAdapterOf(std::size_t record) const;
    const CTransportRecord* SelectedRecord() const;
    // Opens one transport; a record when it found a device. What it saw but could not use goes to
    // the search findings either way.
    bool OpenTransport(CUsbCmd& transport, int generation, std::span<const DeviceTableEntry> table);
    void NoteFindings(const CUsbCmd& transport, int generation);
    // The objects folder is where every adapter's lock and shared area live: when it is refused,
    // no adapter can be used, however many are found.
    void NoteObjectsFolder();

    // The five transports live as long as the list; records point at them.
    CWinUSB m_winUsbGen1;
    CHidCmd m_hidGen1;
    CBulkUSB m_bulkGen0;
    CWinUSB m_winUsbGen0;
    CHidCmd m_hidGen0;

    std::vector<CTransportRecord> m_records;
    SearchFindings m_findings;
    int m_nSelectedRecord = -1;
    int m_nSelectedDevice = -1;
};

}  // namespace zel
