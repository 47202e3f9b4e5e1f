#pragma once
// One simulated adapter: its interfaces, firmware, board and injected fault, seen as "a transfer
// came in on interface i; these transfers go back out". The bus side (VbusPublisher) and the
// timing (Simulator) are elsewhere, so this runs the same in-process and in the program.
//
// Packets are framed as link/framing.h says, every one the interface's full packet size; a reply
// carries the tag of the command it answers. A transfer too short to hold a length, or a HID
// report of the wrong size or report ID, is dropped without an answer; a length field beyond the
// packet is answered with the error bit.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "sim/adapter_config.h"
#include "sim/adapter_firmware.h"
#include "sim/fault.h"
#include "sim/interfaces.h"
#include "sim/target_board.h"

namespace zel::sim {

struct AdapterReplies {
    std::vector<std::vector<std::uint8_t>> transfers;  // in order, on the interface that asked
    unsigned delayMs = 0;                              // how late to send them
};

class SimAdapter {
public:
    explicit SimAdapter(const AdapterConfig& config);

    AdapterReplies OnTransfer(std::size_t interfaceIndex, std::span<const std::uint8_t> transfer);

    const AdapterConfig& Config() const { return m_config; }
    const std::vector<InterfaceSpec>& Interfaces() const { return m_interfaces; }
    TargetBoard* Board() { return m_board.get(); }
    const TargetBoard* Board() const { return m_board.get(); }
    const AdapterFirmware& Firmware() const { return m_firmware; }

    void SetFault(const Fault& fault);
    const Fault& CurrentFault() const { return m_fault; }
    // Command packets taken (framed well enough to carry a tag and a length).
    std::uint64_t CommandCount() const { return m_commandCount; }

    // The command log: while on, the payload of every command packet taken (after the tag and
    // length, cut to the bytes that arrived), the latest kMaxLoggedCommands of them. Turning it on
    // (also when it was on) starts an empty log; turning it off keeps what was logged.
    static constexpr std::size_t kMaxLoggedCommands = 20000;
    void SetLogging(bool on);
    const std::deque<std::vector<std::uint8_t>>& CommandLog() const { return m_log; }

private:
    std::vector<std::uint8_t> Frame(const InterfaceSpec& setup, std::uint8_t tag,
                                     const CommandResult& result) const;

    AdapterConfig m_config;
    std::vector<InterfaceSpec> m_interfaces;
    std::unique_ptr<TargetBoard> m_board;
    AdapterFirmware m_firmware;
    Fault m_fault;
    std::uint64_t m_commandCount = 0;
    bool m_logging = false;
    std::deque<std::vector<std::uint8_t>> m_log;
};

}  // namespace zel::sim
