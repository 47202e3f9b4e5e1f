/*
 * Plays one simulated adapter. OnTransfer unwraps and unframes a host transfer, counts and
 * optionally logs the command, and hands it to the firmware model unless the current fault decides
 * the answer. It then frames the reply into full-size transfers. SetFault stores the fault for
 * OnTransfer and passes the flash faults on to the firmware; the stale, short and slow faults only
 * reshape replies the firmware has already made.
 */
#include "sim/sim_adapter.h"

#include <algorithm>

#include "link/adapter_errors.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "link/framing.h"

namespace zel::sim {
namespace {

using platform::VbusKind;

// The packet inside a transfer: a HID report loses its report-ID byte; pipes carry the packet.
bool PacketOf(const InterfaceSpec& setup, std::span<const std::uint8_t> transfer,
              std::span<const std::uint8_t>& packet) {
    if (setup.kind == VbusKind::Hid) {
        // A HID transfer must be exactly one report: with 64-byte packets that is 65 bytes,
        // starting with the report ID. A pipe transfer may be any length from 1 to outSize.
        if (transfer.size() != setup.outSize + 1 || transfer[0] != link::kHidReportId) return false;
        packet = transfer.subspan(1);
        return true;
    }
    if (transfer.empty() || transfer.size() > setup.outSize) return false;
    packet = transfer;
    return true;
}

// Every fault that is not a flash fault maps to None, so setting one also clears an earlier flash
// fault.
FlashFault FlashFaultOf(FaultKind kind) {
    switch (kind) {
        case FaultKind::FlashNoEnable: return FlashFault::EnableStuck;
        case FaultKind::FlashBusy: return FlashFault::BusyForever;
        case FaultKind::FlashFail: return FlashFault::CommandsFail;
        default: return FlashFault::None;
    }
}

}  // namespace

SimAdapter::SimAdapter(const AdapterConfig& config)
    : m_config(config),
      m_interfaces(InterfacesOf(config.generation, config.pipe)),
      m_board(MakeTargetBoard(config.board)),
      m_firmware(config, m_board.get()) {}

void SimAdapter::SetFault(const Fault& fault) {
    m_fault = fault;
    m_firmware.SetFlashFault(FlashFaultOf(fault.kind));
}

void SimAdapter::SetLogging(bool on) {
    // Turning logging on starts an empty log; turning it off keeps what was recorded.
    if (on) m_log.clear();
    m_logging = on;
}

AdapterReplies SimAdapter::OnTransfer(std::size_t interfaceIndex,
                                      std::span<const std::uint8_t> transfer) {
    AdapterReplies replies;
    // A transfer on an unknown interface, a malformed transfer or one that fails to unframe gets
    // no reply and is not counted.
    if (interfaceIndex >= m_interfaces.size()) return replies;
    const InterfaceSpec& setup = m_interfaces[interfaceIndex];
    std::span<const std::uint8_t> packet;
    if (!PacketOf(setup, transfer, packet)) return replies;
    link::Unframed frame;
    if (!link::Unframe(m_config.generation, packet, frame)) return replies;

    ++m_commandCount;
    if (m_logging) {
        // The log keeps the latest kMaxLoggedCommands payloads and drops the oldest.
        if (m_log.size() == kMaxLoggedCommands) m_log.pop_front();
        m_log.emplace_back(frame.payload.begin(), frame.payload.end());
    }
    // Counting and logging happen before this check, so commands taken under noreply are still
    // counted and logged.
    if (m_fault.kind == FaultKind::NoReply) return replies;

    const unsigned header = link::HeaderSize(m_config.generation);
    CommandResult result;
    if (frame.Truncated()) {
        result = m_firmware.Fail(link::kErrReadUsb);  // the length runs past the packet
    } else {
        const auto command = frame.payload;
        // The error query is exempt from the error fault, so the host can still read CODE back; a
        // payload under 4 bytes is never taken for the query.
        const bool query = command.size() >= 4 && link::LoadU32(command, 0) == link::kCmdErrorQuery;
        if (m_fault.kind == FaultKind::Error && !query) {
            result = m_firmware.Fail(m_fault.value);
        } else {
            result = m_firmware.Execute(command, setup.inSize - header);
        }
    }
    if (!result.reply) return replies;

    std::vector<std::uint8_t> reply = Frame(setup, frame.tag, result);
    const std::size_t idByte = setup.kind == VbusKind::Hid ? 1 : 0;
    if (m_fault.kind == FaultKind::Stale) {
        // Older tags, never the current one, with the same payload.
        for (std::uint32_t k = m_fault.value; k >= 1; --k) {
            std::vector<std::uint8_t> stale = reply;
            const std::uint32_t back = 1 + (k - 1) % link::kTagSequenceMask;  // 1..127
            stale[idByte] = link::TagByte(static_cast<std::uint8_t>(frame.tag + link::kTagModulus - back),
                                          result.error);
            replies.transfers.push_back(std::move(stale));
        }
    }
    if (m_fault.kind == FaultKind::Short) {
        // By default the reply keeps the header plus half the payload that fits: a 10-byte payload
        // keeps the header and 5 bytes.
        const std::size_t packetBytes =
            m_fault.hasValue ? m_fault.value
                             : header + std::min<std::size_t>(result.payload.size(),
                                                              setup.inSize - header) / 2;
        // The clamp keeps at least one packet byte and never lengthens the reply, so N = 0 leaves
        // one byte and a large N leaves the reply whole.
        reply.resize(std::clamp<std::size_t>(idByte + packetBytes, 1 + idByte, reply.size()));
    }
    replies.transfers.push_back(std::move(reply));
    // OnTransfer does not wait itself; it only sets delayMs on the replies.
    if (m_fault.kind == FaultKind::Slow) replies.delayMs = m_fault.value;
    return replies;
}

std::vector<std::uint8_t> SimAdapter::Frame(const InterfaceSpec& setup, std::uint8_t tag,
                                            const CommandResult& result) const {
    // Every packet is the full size: the payload is cut to fit, the rest stays 0.
    const std::size_t idByte = setup.kind == VbusKind::Hid ? 1 : 0;
    // The transfer is zero-filled to the full IN size, plus the report-ID byte for HID, so bytes
    // past the payload read 0.
    std::vector<std::uint8_t> transfer(idByte + setup.inSize, 0);
    if (idByte != 0) transfer[0] = link::kHidReportId;
    link::FramePacket(m_config.generation, link::TagByte(tag, result.error), result.payload,
                      std::span<std::uint8_t>(transfer).subspan(idByte));
    return transfer;
}

}  // namespace zel::sim
