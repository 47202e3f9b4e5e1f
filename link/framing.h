#pragma once
// The wire framing of both port generations, used by the host's transports, the simulator and
// the test fixtures alike. A packet is exactly P bytes (the interface's packet size):
//   byte 0   tag: bits 0..6 the sequence number; bit 7 set in a reply when the command failed
//   then     the payload length L: 1 byte (generation 0) or 2 bytes big-endian (generation 1)
//   then     L payload bytes; the rest of the packet has no meaning.
// On a HID interface every transfer is a report: report ID 0, then the packet.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::link {

// Bytes before the payload for a port generation; 0 for a generation that does not exist (which
// frames nothing and carries no payload).
constexpr unsigned HeaderSize(int generation) {
    return generation == 0 ? 2u : generation == 1 ? 3u : 0u;
}

// The largest payload one packet of `packetSize` bytes carries: P - 2 or P - 3; 0 for an unknown
// generation or a packet too small for its header.
constexpr unsigned MaxPayload(int generation, unsigned packetSize) {
    const unsigned header = HeaderSize(generation);
    return header != 0 && packetSize > header ? packetSize - header : 0u;
}

inline constexpr std::uint8_t kTagSequenceMask = 0x7F;
inline constexpr std::uint8_t kTagErrorBit = 0x80;
inline constexpr std::uint8_t kTagModulus = 128;

// Tags run 1, 2, ..., 127, 0, 1, ...
constexpr std::uint8_t NextTag(std::uint8_t tag) { return static_cast<std::uint8_t>((tag + 1) % kTagModulus); }

// The tag byte of a packet: the sequence number, with the error bit when `error`.
constexpr std::uint8_t TagByte(std::uint8_t sequence, bool error) {
    return static_cast<std::uint8_t>((sequence & kTagSequenceMask) | (error ? kTagErrorBit : 0));
}

inline constexpr std::uint8_t kHidReportId = 0;

// Writes tag byte, length and payload into the first bytes of `packet` (its size is P); the bytes
// after the payload are left as they are. A payload longer than P minus the header is cut to fit.
// Returns the payload bytes framed, or -1 for an unknown generation or a packet too small to hold
// the header.
long FramePacket(int generation, std::uint8_t tagByte, std::span<const std::uint8_t> payload,
                 std::span<std::uint8_t> packet);

// A received packet taken apart.
struct Unframed {
    std::uint8_t tag = 0;             // the sequence number (bits 0..6 of byte 0)
    bool error = false;               // bit 7 of byte 0
    std::size_t declaredLength = 0;   // what the length field says
    std::span<const std::uint8_t> payload;  // the declared length, cut to the bytes that arrived

    // The length field runs past the bytes that arrived.
    bool Truncated() const { return declaredLength > payload.size(); }
};

// Takes apart the `received` bytes of one packet. Tag and error bit are filled whenever a byte
// arrived; the result is true only when the whole header arrived and the generation is known.
bool Unframe(int generation, std::span<const std::uint8_t> received, Unframed& packet);

}  // namespace zel::link
