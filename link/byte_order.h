#pragma once
// Byte order of packet fields: words are little-endian; the one exception, the generation-1
// length field, is big-endian (framing.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zel::link {

// The little-endian u32 at `offset`; bytes past the end read as 0 (a short reply leaves the rest
// of a word 0, as a zeroed buffer would).
constexpr std::uint32_t LoadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (offset + i < bytes.size()) value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    }
    return value;
}

// Writes `value` little-endian at `offset`; the bytes that do not fit are left out.
constexpr void StoreU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (unsigned i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

constexpr std::uint16_t LoadU16BigEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(std::uint16_t{bytes[offset]} << 8 | bytes[offset + 1]);
}

constexpr void StoreU16BigEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace zel::link
