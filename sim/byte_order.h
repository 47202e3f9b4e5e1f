/*
 * ReadU32 builds a 32-bit value from four bytes, lowest first, and AppendU32 writes a value out
 * the same way, so the two round-trip.
 */
#pragma once
// Little-endian fields of command and reply payloads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zel::sim {

inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Bytes 78 56 34 12 give 0x12345678. The caller must make sure offset+4 does not pass the
        // span's size.
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

inline void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (unsigned i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace zel::sim
