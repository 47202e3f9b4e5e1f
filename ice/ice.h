#pragma once
// CICE: the adapter command layer, a facade over small objects, each with one job:
//   CAdapterList      (ice/adapter_list.h)      the transports, the discovery order, the numbering
//   CAdapterExchange  (ice/adapter_exchange.h)  the one exchange with the selected adapter, its
//                                                failures and the last error
//   CTargetMemory     (ice/target_memory.h)     target blocks and ranges (chunked read, block or
//                                                streamed write)
//   CIndicatorLights  (ice/indicator_lights.h)  the adapter's four lights and the blink
//   CFlash_ICE        (ice/flash_ice.h)         the adapter's own flash, where its ID lives
// CICE keeps the operations callers use and delegates; it keeps itself the session lock, the
// firmware version, the sizes that follow from them, the target commands (ice/target_commands.cpp),
// the connection configuration (ice/connect_config.*), the listed adapters and the hooks a session
// class may override (the breakpoint and reset hooks, GetTargetKind, ReportNoAdapter).
//
// Every command reaches an adapter through the one exchange, Transact (TransactRun for a command
// of several packets): under the selected adapter's shared command area lock (cross-process) it
// sends the framed packets and, when asked, reads the reply with the same tag. The command
// operations (ReadWord ... HideBreakpoints), the lights and the flash each send their commands as
// rows of link/commands.h through the one generic call (ice/command_call.h), which goes through
// the facade's Transact, and check the reply.
// Failures become CICEException (texts in ice/session_texts.h); the failures of the exchange itself
// are its CICETransferException, which keeps the transfer's outcome:
//   - nothing open:                  "There is no Zel-Link connected to a USB port."
//   - write failed:                  "ICE write error."              (all adapters closed)
//   - read failed or timed out:      "ICE read error or time-out."   (all adapters closed)
//     (the exception's outcome tells which transfer failure it was)
//   - a read reply shorter than what was asked for (ReadMemory, BatchAccess with outputs):
//                                    "ICE read error or time-out."   (adapters stay open;
//                                    the outcome is Malformed)
//   - reply with the error bit:      "ICE: Cmd error - <text>." / "- <code>." / "- unknown."
//                                    (adapters stay open)
//   - no open adapter selected:      "ICE: protocol error - Get_PortState!" (Get_PortState)
//   - a reply that fails its check:  the command's own text (see each operation)
//
// Locks: every command operation, and the operations on the adapter list (FindAdapters,
// CloseAdapters, GetAdapterCount, SelectAdapter, GetSelectedAdapter, KeepSelectedOnly,
// DescribeAdapter), IsOpen and GetFirmwareInfo, hold the session's recursive lock from start to
// end, so a whole chunked read or write is one step for the other threads of this process. The
// objects behind the facade take no session lock. Transact, TransactRun, SendPacket and
// ReceivePacket rely on their callers holding it. The session lock is always taken before an area
// lock.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ice/adapter_exchange.h"
#include "ice/adapter_list.h"
#include "ice/connect_config.h"
#include "ice/indicator_lights.h"
#include "ice/target_memory.h"
#include "lock/mutex2.h"
#include "platform/bulk_backend.h"
#include "platform/hid_backend.h"
#include "usb/transfer_outcome.h"

namespace zel {

// The firmware-information reply: word 0 is the version; the others (flags with a Pro bit and a
// model code, then four more words) are passed on as they came.
struct CFirmwareInfo {
    std::uint32_t m_dwWords[6] = {};
};

// One adapter the adapter choice identified: its own ID and its global index. A list of them keeps
// each ID with its adapter even when an adapter before it could not be identified.
struct ListedAdapter {
    std::uint32_t id = 0;
    unsigned globalIndex = 0;
};

// An adapter the last listing found but could not identify: its transfers failed (a silent or
// broken adapter), or it refused; what it is, and why.
struct UnidentifiedAdapter {
    std::string kind;
    std::string path;
    std::string failure;  // the session's text, with the transfer's outcome when there was one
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
    // What the latest search saw but could not use (see SearchFindings); kept until the next
    // search, so that an open that found nothing can still say why.
    const SearchFindings& GetSearchFindings() const { return m_adapters.GetSearchFindings(); }
    // Closes every transport and empties the list and the listed adapters (the firmware version
    // and the search findings are kept).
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
    // The target interface kind the session drives (0x400 Cortex-M, 0x800 8051-class); the
    // medium and short SetConnectConfig send it. The session class keeps the kind; a bare command
    // layer drives Cortex-M targets.
    virtual std::uint32_t GetTargetKind();
    // Asks the selected adapter for its firmware information (the query is sent twice; the second
    // reply counts) and stores the version. `request` is -1 wherever this program asks.
    virtual int GetFirmwareInfo(std::int32_t request, CFirmwareInfo* details = nullptr);

    // ---- Target commands (each holds the session lock from start to end) ----
    // One target word through the target batch (0xB9): one item (address, 0, 0xFFFFFFFF).
    virtual std::uint32_t ReadWord(std::uint32_t address, bool hideBreakpoints);
    virtual bool IsOpen();
    // 0xF0, at most twice: true as soon as a reply starts with 0. False when nothing is open (then
    // nothing is sent) or after two failed attempts; a CICEException counts as a failed attempt.
    virtual bool IsTargetAlive();
    // 0xA3: device ID word `index`. "ICE: Device ID not found!" unless the reply echoes 0xA3.
    virtual std::uint32_t ReadDeviceID(std::uint32_t index);
    // 0xE2. Modes 3 and 4: the reset hooks, then the packet; never fails (a CICEException is
    // swallowed, the reply is not examined). Other modes: the packet; the hooks unless mode 5, or
    // mode 0 with value's low byte 1; then "ICE: protocol error - MCU_RESET!" unless the reply
    // echoes 0xE2.
    virtual void McuReset(std::uint32_t kind, std::uint32_t mode, std::uint32_t value);
    // 0xD2: halts the core; returns reply word 1. "ICE: protocol error - MCU_Stop_Run!".
    virtual std::uint32_t McuStopRun();
    // 0xD3: lets the core run. "ICE: protocol error - MCU_Free_Run!".
    virtual void McuFreeRun();
    // 0xA2, the connection configuration, as ice/connect_config.h says; the session lock is held.
    virtual ConnectConfigReply ConfigureConnection(const ConnectConfigRequest& request);
    // The same with out-pointers: true when the reply was accepted; then, when the reply carried
    // the status, `levels` (three u16) and `powered` (0 or 1) are filled when given.
    //   medium form: the kind is GetTargetKind()
    virtual bool SetConnectConfig(std::uint32_t clock, std::uint32_t level, std::uint32_t flag,
                                  std::uint16_t* levels, std::uint32_t extra, bool check, std::uint8_t* powered);
    //   full form
    virtual bool SetConnectConfig(std::uint32_t clock, std::uint32_t kind, std::uint32_t level, std::uint32_t flag,
                                  std::uint16_t* levels, std::uint32_t extra, bool check, std::uint8_t* powered);
    //   short form: the medium form with extra 0 and the check
    virtual bool SetConnectConfig(std::uint32_t clock, std::uint32_t level, std::uint32_t flag,
                                  std::uint16_t* levels, std::uint8_t* powered);
    // A batch (0xB9 target memory, 0xFB the adapter's own registers; another code is a caller's
    // mistake: std::invalid_argument) of `count` items (at most B; more is a caller's mistake
    // too): addresses, values and masks (null: all 0). With a reply wanted, outputs[i] gets the
    // first / second value of reply pair i, for the outputs given. The reply code is not checked.
    virtual void BatchAccess(std::uint32_t command, unsigned count, const std::uint32_t* addresses,
                             const std::uint32_t* values, const std::uint32_t* masks, std::uint32_t* firstOutputs,
                             std::uint32_t* secondOutputs, bool wantReply);

    // ---- Target memory: CTargetMemory ----
    // 0xB7: up to `length` bytes from `address` into `buffer`; returns the bytes received.
    // "ICE: Read_Block buffer overflow!" when more came than asked for.
    virtual unsigned ReadBlock(std::uint32_t address, std::uint32_t length, void* buffer, bool hideBreakpoints);
    // 0xBC: `length` bytes of `data` to `address`; returns the bytes of the reply (not examined).
    // "ICE: Write_Block buffer overflow!", before anything is sent, when length exceeds W.
    virtual unsigned WriteBlock(std::uint32_t address, std::uint32_t length, const void* data, bool showBreakpoints);
    // `length` bytes from `address` as blocks of R bytes (the last shorter; CTargetMemory's own
    // blocks, not the ReadBlock above). `fast` asks for a streamed read this program never needs;
    // it reads the same way.
    virtual void ReadMemory(std::uint32_t address, void* buffer, std::uint32_t length, bool hideBreakpoints, bool fast);
    // `length` bytes to `address`: blocks of W bytes with firmware before 6712 or unknown;
    // otherwise the streamed write (0xB4) in segments of S bytes, each at most 20 packets and one
    // reply, the segment under the shared-area lock so no other process's packet falls between.
    virtual void WriteMemory(std::uint32_t address, const void* data, std::uint32_t length, bool showBreakpoints);

    // ---- The reset hooks and the adapter's ID ----
    // Called together around a target reset (McuReset says when). Nothing here; the session may
    // override them.
    virtual void BeforeTargetReset();
    // The adapter's own 32-bit ID, read from its flash (ice/flash_ice.h) under the session lock and
    // the adapter's shared-area lock. 0 for a port generation without a flash map.
    virtual std::uint32_t ReadAdapterID();
    virtual void AfterTargetReset();

    // ---- The adapter's four indicator lights (bit i = light i): CIndicatorLights ----
    // Generation 1: light i is an output pin (84, 38, 25, 24), on while its register is non-zero;
    // generation 0: bits 4..7 of one register (written back with its other bits as read). Another
    // generation: the state reads 0 and writes do nothing. Each holds the session lock and the
    // adapter's shared-area lock.
    virtual unsigned GetIndicatorState();
    virtual void SetIndicators(unsigned state);
    // Flashes the lights of `mask`: `count` passes `intervalMs` apart, on in even passes and off in
    // odd ones (the other lights as they were), then the state from before. The selection dialog's
    // probe calls it with mask 15, 70 ms, 7 passes.
    virtual void Blink(unsigned mask, unsigned intervalMs, unsigned count);

    // ---- The exchange: CAdapterExchange ----
    virtual void ReceivePacket(void* reply, unsigned max, unsigned* replyLen, unsigned timeoutMs);
    virtual void SendPacket(const void* cmd, unsigned len, unsigned* count, unsigned timeoutMs);
    virtual void Transact(const void* cmd, unsigned cmdLen, void* reply, unsigned replyMax,
                          unsigned* replyLen, unsigned timeoutMs, bool wantReply);
    // The same exchange for a command of several packets answered once (the streamed write): the
    // packets in order, then the reply, under one hold of the shared-area lock so that no other
    // process's packet falls between; the packets after the first continue the command.
    void TransactRun(std::span<const std::span<const std::uint8_t>> packets, void* reply, unsigned replyMax,
                     unsigned* replyLen, unsigned timeoutMs, bool wantReply);

    // Put back the target bytes under software breakpoints in a buffer read from [start, end),
    // and the breakpoint opcodes in one about to be written. This program sets no breakpoints:
    // both leave the data as it is.
    virtual void HideBreakpoints(void* buffer, std::uint32_t start, std::uint32_t end);
    virtual void ShowBreakpoints(void* buffer, std::uint32_t start, std::uint32_t end);

    // Port generation of the selected open record; throws "ICE: protocol error - Get_PortState!".
    int Get_PortState();
    // Largest payload of one packet to the selected adapter (P - 2 or P - 3); throws as
    // Get_PortState.
    std::uint16_t GetMaxPayload();
    // The sizes that follow from it and the firmware (link/commands.h): read chunk R, write chunk
    // W, batch limit B. They throw as Get_PortState.
    unsigned GetReadChunk();
    unsigned GetWriteChunk();
    unsigned GetBatchLimit();

    int GetLastError() const { return m_exchange.GetLastError(); }
    int GetFirmwareVersion() const { return m_nFirmwareVersion; }
    // The adapter with global index g; false when there is none.
    bool DescribeAdapter(unsigned g, AdapterDescription& description);
    CMutex2& GetSessionLock() { return m_mutex; }

    // The adapters the last listing identified (ListAdapterIds, ice/adapter_choice.h), in list
    // order; valid until the adapters are closed.
    void SetListedAdapters(std::vector<ListedAdapter> adapters);
    std::vector<ListedAdapter> GetListedAdapters();
    // The adapters the last listing left out, and why; kept until the next listing (the adapters
    // may be closed by then), so that an open that found nothing usable can say what failed.
    void SetUnidentifiedAdapters(std::vector<UnidentifiedAdapter> adapters);
    std::vector<UnidentifiedAdapter> GetUnidentifiedAdapters();

protected:
    // Shows the "nothing found" message; here it goes to standard error (the GUI shows a box).
    virtual void ReportNoAdapter(const std::string& message);

    CMutex2 m_mutex;  // the session's recursive command lock

private:
    CAdapterList m_adapters;
    CAdapterExchange m_exchange;  // on m_adapters; a transfer failure closes through CloseAdapters
    CTargetMemory m_memory;
    CIndicatorLights m_lights;
    std::vector<ListedAdapter> m_listedAdapters;  // numbered as m_adapters numbers them
    std::vector<UnidentifiedAdapter> m_unidentifiedAdapters;
    int m_nFirmwareVersion = -1;
};

}  // namespace zel
