#pragma once
// CUsbCmd: the packet channel to one kind of debug-adapter device (HID reports, WinUSB or the
// bulk driver's pipes). A transport holds a list of open devices and one current device; it
// moves raw packets of the current device's packet size P. The framing and the reply matching
// every transport shares live here (SendCommand, ReceiveReply):
//
//   - the tag (sequence number, 0..127, wrapping to 0 after 127) lives in the current device's
//     shared command area, so all processes that talk to one adapter advance one counter; the
//     area must be locked by the caller (CICE::Transact does), else the record access throws
//     ShareAreaNotLocked (lock/lock_errors.h);
//   - a reply is the first packet whose tag equals the stored one; packets with other tags are
//     replies to earlier commands (ours or another process's) and are skipped.
//
// Transports report success as a boolean and never throw (except the record access above). One
// thread at a time uses a transport.

#include <array>
#include <cstdint>
#include <string>

#include "lock/share_area.h"
#include "usb/device_list.h"
#include "usb/device_table.h"
#include "usb/packet_trace.h"
#include "usb/search_report.h"
#include "usb/transfer_outcome.h"
#include "usb/usb_cmd_share.h"

namespace zel {

// Which way a packet travels (the numbers the command layer's interface has always used).
enum class PacketDirection : int {
    HostToAdapter = 0,
    AdapterToHost = 1,
};

class CUsbCmd {
public:
    using Area = ShareArea<CUsbCmdShare>;
    using AreaList = ShareAreaList<CUsbCmdShare>;

    // The packet buffer; no device packet may be larger.
    static constexpr unsigned kPacketBufferSize = 1024;
    static constexpr unsigned kNoDevice = 0xFFFFFFFFu;  // a selected index that names no device

    CUsbCmd() = default;
    virtual ~CUsbCmd() = default;
    CUsbCmd(const CUsbCmd&) = delete;
    CUsbCmd& operator=(const CUsbCmd&) = delete;

    // Stores the port generation (0: 1-byte length, 1: 2-byte length). With an empty table:
    // false, no device touched. Else OpenDevices.
    virtual bool Open(int generation, const DeviceTableEntry* table, std::uint16_t count);

    // Enumerates this kind's devices, opens those that match the table, selects device 0.
    // True when at least one device is open (HID: when at least one device matched).
    virtual bool OpenDevices(const DeviceTableEntry* table, std::uint16_t count) = 0;
    // Closes every device but the selected one; positions in the list stay.
    virtual void CloseOthers() = 0;
    // Closes every device and empties the list.
    virtual void CloseAll() = 0;
    virtual unsigned GetDeviceCount() const = 0;
    // Makes `index` current and attaches its shared command area (named after its path; none when
    // the index names no device). Returns the previous index.
    virtual unsigned SelectDevice(unsigned index) = 0;
    // The current index; kNoDevice before the first selection and after CloseAll.
    virtual unsigned GetSelectedIndex() const = 0;
    // The current device's shared command area, and the list a transaction locks (one area).
    virtual Area* GetShareArea() = 0;
    virtual AreaList* GetShareAreas() = 0;
    // One raw packet of `len` bytes from / to the current device within timeoutMs. False on
    // time-out, disconnect, error or when no open device is current; GetLastOutcome then tells
    // which. Read stores the packet bytes that arrived in `count`.
    virtual bool Read(void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) = 0;
    virtual bool Write(const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) = 0;
    // P of the current device in `direction`; 0 without one.
    virtual std::uint16_t GetPacketSize(PacketDirection direction) const = 0;

    // Bit 7 of the tag of the last packet read (0 or 1).
    virtual int GetErrorFlag() const;
    // How the last Read, Write, SendCommand or ReceiveReply ended: Ok after success; after a
    // failure, why (a stale-only wait that ran out is a Timeout, a reply too short for its header
    // Malformed).
    TransferOutcome GetLastOutcome() const { return m_nLastOutcome; }
    // Reads packets until one carries the stored tag, then copies at most `max` bytes of its
    // payload to `out` and stores the number copied in `*outLen` (when given). The length field
    // is cut to the bytes that arrived. Each read waits only for what is left of timeoutMs. False
    // when a read fails (also when it runs out of time), when only stale packets arrive and one is
    // seen after timeoutMs has passed, when the reply is too short to hold its header,
    // or when the generation is unknown or the area has no record.
    virtual bool ReceiveReply(void* out, unsigned max, unsigned* outLen, unsigned timeoutMs);
    // Advances the stored tag, frames the payload (cut to P minus the header) and writes exactly P
    // bytes. False when the area has no record, no device is current, the packet size is unusable
    // or the generation unknown, or the write fails.
    virtual bool SendCommand(const void* data, unsigned len, unsigned* count, unsigned timeoutMs);

    // While on, SendCommand sends without first dropping queued input (DiscardStaleInput): for the
    // later packets of one command that spans several (a streamed-write segment), which the adapter
    // does not answer and between which no other program can send (the caller holds the area
    // lock). Off unless a caller turns it on; the caller turns it off again.
    void SetContinuingCommand(bool on) { m_bContinuingCommand = on; }

    int GetPortGeneration() const { return m_nPortGeneration; }
    // What the latest OpenDevices saw but could not use (held devices, unsafe folders); kept
    // until the next OpenDevices, also after CloseAll.
    const SearchReport& GetSearchReport() const { return m_searchReport; }
    // "hid", "winusb" or "bulk".
    virtual const char* GetKindName() const = 0;
    // The device at `index` of the list; false when the index names none.
    virtual bool DescribeDevice(unsigned index, UsbDeviceDescription& description) const = 0;

protected:
    // Called by SendCommand under the area lock, right before the command goes out: whatever is
    // queued for us now answers earlier commands. Transports whose handles receive other programs'
    // replies (HID) drop it here, so that a reply 128 commands old can never pass for the one
    // about to be asked for. Nothing by default.
    virtual void DiscardStaleInput() {}

    // Keeps `outcome` as the last one; true when it is Ok. Transports end Read and Write with it.
    bool Keep(TransferOutcome outcome) {
        m_nLastOutcome = outcome;
        return outcome == TransferOutcome::Ok;
    }

    // The tag record of the current device: null when there is no area or no record.
    CUsbCmdShare* SharedRecord();
    // SelectDevice's share of the work: closes the current shared command area, then, when
    // `devicePath` is given, attaches the area named after it (CommandAreaBaseName).
    void AttachCommandArea(const std::string* devicePath);

    std::array<std::uint8_t, kPacketBufferSize> m_abyPacket{};
    int m_nErrorFlag = 0;
    int m_nPortGeneration = 0;
    TransferOutcome m_nLastOutcome = TransferOutcome::Ok;
    bool m_bContinuingCommand = false;
    SearchReport m_searchReport;  // OpenDevices fills it

private:
    // Keeps `outcome` (a failed Read or Write has kept its own), traces it, returns false.
    bool FailTransfer(TraceDirection direction, TransferOutcome outcome);
};

}  // namespace zel
