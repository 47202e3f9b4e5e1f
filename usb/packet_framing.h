#pragma once
// The wire framing every transport shares. A packet is exactly P bytes:
//   byte 0   tag: bits 0..6 the sequence number; bit 7 set in a reply when the command failed
//   then     the payload length L: 1 byte (generation 0) or 2 bytes big-endian (generation 1)
//   then     L payload bytes; the rest of the packet has no meaning.
// One place frames, one place unframes; CUsbCmd::SendCommand and ::ReceiveReply use both.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zel {

// Bytes before the payload for a port generation; 0 for a generation that does not exist.
constexpr unsigned FramingHeaderBytes(int generation) {
    return generation == 0 ? 2u : generation == 1 ? 3u : 0u;
}

inline constexpr std::uint8_t kTagSequenceMask = 0x7F;
inline constexpr std::uint8_t kTagErrorBit = 0x80;

// Writes tag, length and payload into the first bytes of `packet` (its size is P); bytes after
// the payload are left as they are. A payload longer than P minus the header is cut to fit.
// Returns the payload bytes framed, or -1 for an unknown generation or a packet too small to hold
// the header.
long FramePacket(int generation, std::uint8_t tag, std::span<const std::uint8_t> payload,
                 std::span<std::uint8_t> packet);

// The payload of a received packet of which `received` bytes arrived: its length field, cut to
// the bytes that arrived after the header. False when the packet is too short to hold the header
// or the generation is unknown.
bool PayloadOf(int generation, std::span<const std::uint8_t> received,
               std::span<const std::uint8_t>& payload);

}  // namespace zel
