/*
 * Frames a payload into a packet and takes a received packet apart; both go by HeaderSize, so an
 * unknown generation fails in each.
 */
#include "link/framing.h"

#include <algorithm>

#include "link/byte_order.h"

namespace zel::link {

long FramePacket(int generation, std::uint8_t tagByte, std::span<const std::uint8_t> payload,
                 std::span<std::uint8_t> packet) {
    const unsigned header = HeaderSize(generation);
    if (header == 0 || packet.size() < header) return -1;
    // The payload is cut to the room after the header: generation 1 with a 64-byte packet and a
    // 100-byte payload gives n = 61, which is also the return value.
    const std::size_t n = std::min(payload.size(), packet.size() - header);
    packet[0] = tagByte;
    if (generation == 1) {
        StoreU16BigEndian(packet, 1, static_cast<std::uint16_t>(n));
    } else {
        packet[1] = static_cast<std::uint8_t>(n);
    }
    std::copy_n(payload.begin(), n, packet.begin() + header);
    return static_cast<long>(n);
}

bool Unframe(int generation, std::span<const std::uint8_t> received, Unframed& packet) {
    // Cleared first, so that a false result leaves no fields from an earlier packet.
    packet = Unframed{};
    if (received.empty()) return false;
    packet.tag = received[0] & kTagSequenceMask;
    packet.error = (received[0] & kTagErrorBit) != 0;
    const unsigned header = HeaderSize(generation);
    if (header == 0 || received.size() < header) return false;
    packet.declaredLength = generation == 1 ? LoadU16BigEndian(received, 1) : std::size_t{received[1]};
    // Generation 0, with 10 bytes received that declare 20: the payload is the 8 bytes that
    // arrived, and Truncated() is true.
    packet.payload = received.subspan(header, std::min(packet.declaredLength, received.size() - header));
    return true;
}

}  // namespace zel::link
