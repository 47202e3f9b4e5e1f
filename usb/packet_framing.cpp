/*
 * Frames and unframes packets for each generation, taking the header size from FramingHeaderBytes.
 */
#include "usb/packet_framing.h"

#include <algorithm>
#include <cstring>

namespace zel {

long FramePacket(int generation, std::uint8_t tag, std::span<const std::uint8_t> payload,
                 std::span<std::uint8_t> packet) {
    const unsigned header = FramingHeaderBytes(generation);
    if (header == 0 || packet.size() < header) return -1;
    // For example, generation 1 with 70 payload bytes and a 64-byte packet gives a 3-byte header
    // and n = 61, stored as 0x00, 0x3D.
    const std::size_t n = std::min(payload.size(), packet.size() - header);
    packet[0] = tag;
    if (generation == 1) {
        packet[1] = static_cast<std::uint8_t>(n >> 8);
        packet[2] = static_cast<std::uint8_t>(n & 0xFF);
    } else {
        // Generation 0 keeps only the low byte of n.
        packet[1] = static_cast<std::uint8_t>(n);
    }
    if (n != 0) std::memcpy(packet.data() + header, payload.data(), n);
    return static_cast<long>(n);
}

bool PayloadOf(int generation, std::span<const std::uint8_t> received,
               std::span<const std::uint8_t>& payload) {
    const unsigned header = FramingHeaderBytes(generation);
    if (header == 0 || received.size() < header) return false;
    const std::size_t field = generation == 1
        ? (std::size_t{received[1]} << 8) | received[2]
        : std::size_t{received[1]};
    // A length field of 10 with only 8 bytes after the header yields an 8-byte payload.
    payload = received.subspan(header, std::min(field, received.size() - header));
    return true;
}

}  // namespace zel
