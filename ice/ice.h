#pragma once
// CICE: the adapter session's transport list and packet exchange. The session owns five
// transports (HID generation 0 and 1, the bulk driver generation 0, WinUSB generation 0 and 1);
// FindAdapters opens them in a fixed order and keeps one transport record per transport that found
// a device. Adapters are numbered as one range across the records, in record order.
//
// Every command reaches an adapter through Transact: under the selected adapter's shared command
// area lock (cross-process) it sends one framed packet and, when asked, reads the reply with the
// same tag. Failures become CICEException:
//   - nothing open:                  "There is no Zel-Link connected to a USB port."
//   - write failed:                  "ICE write error."              (all adapters closed)
//   - read failed or timed out:      "ICE read error or time-out."   (all adapters closed)
//     (GetLastTransferOutcome tells which transfer failure it was)
//   - reply with the error bit:      "ICE: Cmd error - <text>." / "- <code>." / "- unknown."
//                                    (adapters stay open)
//   - no open adapter selected:      "ICE: protocol error - Get_PortState!" (Get_PortState)
//
// Locks: operations that change the transport list (FindAdapters, CloseAdapters, SelectAdapter),
// IsOpen and GetFirmwareInfo take the session's recursive lock; Transact, SendPacket and
// ReceivePacket rely on their callers holding it. The session lock is always taken before an area
// lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lock/mutex2.h"
#include "platform/bulk_backend.h"
#include "platform/hid_backend.h"
#include "usb/bulk_usb.h"
#include "usb/hid_cmd.h"
#include "usb/transfer_outcome.h"
#include "usb/win_usb.h"

namespace zel {

struct CTransportRecord {
    int m_bOpen = 0;            // 1 while the transport is open, 0 after CloseAdapters
    int m_nPortGeneration = 0;  // the generation the transport was opened with
    CUsbCmd* m_pUsbCmd = nullptr;  // one of the session's transports; not owned
};

// The firmware-information reply: word 0 is the version; the others (flags with a Pro bit and a
// model code, then four more words) are passed on as they came.
struct CFirmwareInfo {
    std::uint32_t m_dwWords[6] = {};
};

// One adapter as a listing shows it.
struct AdapterDescription {
    std::string kind;  // "winusb", "hid" or "bulk"
    int generation = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;
};

inline constexpr unsigned kCommandTimeoutMs = 5000;  // every adapter command uses this

class CICE {
public:
    // On the system's HID and bulk devices and the virtual bus.
    CICE();
    // On the given backends (tests, tools).
    CICE(std::shared_ptr<platform::IHidBackend> hid, std::shared_ptr<platform::IBulkBackend> bulk);
    // Closes all adapters.
    virtual ~CICE();
    CICE(const CICE&) = delete;
    CICE& operator=(const CICE&) = delete;

    // Opens the transports in their fixed order and selects adapter 0. Does nothing while any
    // transport is open. When nothing is found and `reportNone`, shows "No ICE Device Found.
    // Please Check the Link!".
    virtual void FindAdapters(bool reportNone);
    // Closes every transport and empties the list (the firmware version is kept).
    virtual void CloseAdapters();
    virtual unsigned GetAdapterCount();
    // Selects global adapter g; returns the previous device index of that transport plus the
    // adapters before it (0 when g names no adapter, the selection then stays). Always forgets
    // the firmware version.
    virtual unsigned SelectAdapter(unsigned g);
    // Global index of the selected adapter; 0 when none.
    virtual unsigned GetSelectedAdapter();
    // Closes every adapter but the selected one; the records and their numbering stay.
    virtual void KeepSelectedOnly();
    // Asks the selected adapter for its firmware information (the query is sent twice; the second
    // reply counts) and stores the version. `request` is -1 wherever this program asks.
    virtual int GetFirmwareInfo(std::int32_t request, CFirmwareInfo* details = nullptr);
    virtual bool IsOpen();

    virtual void ReceivePacket(void* reply, unsigned max, unsigned* replyLen, unsigned timeoutMs);
    virtual void SendPacket(const void* cmd, unsigned len, unsigned* count, unsigned timeoutMs);
    virtual void Transact(const void* cmd, unsigned cmdLen, void* reply, unsigned replyMax,
                          unsigned* replyLen, unsigned timeoutMs, bool wantReply);

    // Port generation of the selected open record; throws "ICE: protocol error - Get_PortState!".
    int Get_PortState();
    // Largest payload of one packet to the selected adapter (P - 2 or P - 3); throws as
    // Get_PortState.
    std::uint16_t GetMaxPayload();

    int GetLastError() const { return m_nLastError; }
    // How the transfers of the last exchange ended: Ok, or why they failed (time-out, disconnect,
    // malformed reply, ...), kept after a failure has closed the adapters. NoDevice when nothing
    // was open. The exception texts stay as they are; this is the cause behind them.
    TransferOutcome GetLastTransferOutcome() const { return m_nLastTransferOutcome; }
    int GetFirmwareVersion() const { return m_nFirmwareVersion; }
    // The adapter with global index g; false when there is none.
    bool DescribeAdapter(unsigned g, AdapterDescription& description);
    CMutex2& GetSessionLock() { return m_mutex; }

protected:
    // Shows the "nothing found" message; here it goes to standard error (the GUI shows a box).
    virtual void ReportNoAdapter(const std::string& message);

    CMutex2 m_mutex;  // the session's recursive command lock

private:
    bool AnyRecordOpen() const;
    bool SelectedRecordValid() const;
    CUsbCmd* SelectedTransport() const;
    // The selected transport for one exchange; throws the no-adapter exception when nothing is
    // open, and clears the last error.
    CUsbCmd* ExchangeTransport();
    bool OpenTransport(CUsbCmd& transport, int generation, std::span<const DeviceTableEntry> table);
    // "There is no Zel-Link connected to a USB port.", with the last error and outcome it leaves.
    [[noreturn]] void FailNoAdapter();
    // Keeps the transport's outcome, closes every adapter, throws `message`.
    [[noreturn]] void FailExchange(const CUsbCmd& transport, const char* message);
    void QueryAdapterError();

    // The five transports live as long as the session; records point at them.
    CWinUSB m_winUsbGen1;
    CHidCmd m_hidGen1;
    CBulkUSB m_bulkGen0;
    CWinUSB m_winUsbGen0;
    CHidCmd m_hidGen0;

    std::vector<CTransportRecord> m_records;
    int m_nSelectedRecord = -1;
    int m_nSelectedDevice = -1;
    int m_nLastError = 0;
    TransferOutcome m_nLastTransferOutcome = TransferOutcome::Ok;
    int m_nFirmwareVersion = -1;
};

}  // namespace zel
