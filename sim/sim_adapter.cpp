#include "sim/sim_adapter.h"

#include <algorithm>

#include "platform/zel_link_map.h"

namespace zel::sim {
namespace {

namespace link = platform::link;
using platform::VbusKind;

// The packet inside a transfer: a HID report loses its report-ID byte; pipes carry the packet.
bool PacketOf(const InterfaceSpec& setup, std::span<const std::uint8_t> transfer,
              std::span<const std::uint8_t>& packet) {
    if (setup.kind == VbusKind::Hid) {
        if (transfer.size() != setup.outSize + 1 || transfer[0] != 0) return false;
        packet = transfer.subspan(1);
        return true;
    }
    if (transfer.empty() || transfer.size() > setup.outSize) return false;
    packet = transfer;
    return true;
}

}  // namespace

SimAdapter::SimAdapter(const AdapterConfig& config)
    : m_config(config),
      m_interfaces(InterfacesOf(config.generation, config.pipe)),
      m_board(MakeTargetBoard(config.board)),
      m_firmware(config, m_board.get()) {}

AdapterReplies SimAdapter::OnTransfer(std::size_t interfaceIndex,
                                      std::span<const std::uint8_t> transfer) {
    AdapterReplies replies;
    if (interfaceIndex >= m_interfaces.size()) return replies;
    const InterfaceSpec& setup = m_interfaces[interfaceIndex];
    std::span<const std::uint8_t> packet;
    if (!PacketOf(setup, transfer, packet)) return replies;
    const unsigned header = link::FramingHeaderSize(m_config.generation);
    if (packet.size() < header) return replies;

    ++m_commandCount;
    const std::uint8_t tag = packet[0] & link::kTagMask;
    const std::size_t length =
        m_config.generation == 1 ? (std::size_t{packet[1]} << 8) | packet[2] : packet[1];
    if (m_fault.kind == FaultKind::NoReply) return replies;

    CommandResult result;
    if (header + length > packet.size()) {
        result = m_firmware.Fail(link::kErrReadUsb);  // the length runs past the packet
    } else {
        const auto command = packet.subspan(header, length);
        const bool query = command.size() >= 4 && command[0] == link::kCmdErrorQuery &&
                           command[1] == 0 && command[2] == 0 && command[3] == 0;
        if (m_fault.kind == FaultKind::Error && !query) {
            result = m_firmware.Fail(m_fault.value);
        } else {
            result = m_firmware.Execute(command, setup.inSize - header);
        }
    }
    if (!result.reply) return replies;

    std::vector<std::uint8_t> reply = Frame(setup, tag, result);
    if (m_fault.kind == FaultKind::Stale) {
        // Older tags, never the current one, with the same payload.
        for (std::uint32_t k = m_fault.value; k >= 1; --k) {
            std::vector<std::uint8_t> stale = reply;
            const std::uint32_t back = 1 + (k - 1) % (link::kTagMask);  // 1..127
            const std::size_t tagAt = setup.kind == VbusKind::Hid ? 1 : 0;
            stale[tagAt] = static_cast<std::uint8_t>(
                (stale[tagAt] & link::kTagErrorBit) | ((tag + 128 - back) & link::kTagMask));
            replies.transfers.push_back(std::move(stale));
        }
    }
    if (m_fault.kind == FaultKind::Short) {
        const std::size_t idByte = setup.kind == VbusKind::Hid ? 1 : 0;
        const std::size_t packetBytes =
            m_fault.hasValue ? m_fault.value
                             : header + std::min<std::size_t>(result.payload.size(),
                                                              setup.inSize - header) / 2;
        reply.resize(std::clamp<std::size_t>(idByte + packetBytes, 1 + idByte, reply.size()));
    }
    replies.transfers.push_back(std::move(reply));
    if (m_fault.kind == FaultKind::Slow) replies.delayMs = m_fault.value;
    return replies;
}

std::vector<std::uint8_t> SimAdapter::Frame(const InterfaceSpec& setup, std::uint8_t tag,
                                            const CommandResult& result) const {
    const unsigned header = link::FramingHeaderSize(m_config.generation);
    const std::size_t length = std::min<std::size_t>(result.payload.size(), setup.inSize - header);
    const std::size_t idByte = setup.kind == VbusKind::Hid ? 1 : 0;
    std::vector<std::uint8_t> transfer;
    transfer.reserve(idByte + setup.inSize);
    if (idByte != 0) transfer.push_back(0);  // report ID
    transfer.push_back(static_cast<std::uint8_t>(tag | (result.error ? link::kTagErrorBit : 0)));
    if (m_config.generation == 1) transfer.push_back(static_cast<std::uint8_t>(length >> 8));
    transfer.push_back(static_cast<std::uint8_t>(length & 0xFF));
    transfer.insert(transfer.end(), result.payload.begin(),
                    result.payload.begin() + static_cast<std::ptrdiff_t>(length));
    transfer.resize(idByte + setup.inSize, 0);  // every packet is the full size
    return transfer;
}

}  // namespace zel::sim
