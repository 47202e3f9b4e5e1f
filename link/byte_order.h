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

// Builds a request field after field into a buffer the caller owns (no allocation per command):
// u32 fields little-endian, single bytes, data. What does not fit is left out and marks the
// request as overflowed.
class FieldWriter {
public:
    constexpr explicit FieldWriter(std::span<std::uint8_t> buffer) : m_buffer(buffer) {}

    constexpr FieldWriter& U32(std::uint32_t value) {
        if (Room(4)) StoreU32(m_buffer, m_size, value);
        return Advance(4);
    }
    constexpr FieldWriter& U8(std::uint8_t value) {
        if (Room(1)) m_buffer[m_size] = value;
        return Advance(1);
    }
    constexpr FieldWriter& Data(std::span<const std::uint8_t> data) {
        if (Room(data.size())) {
            for (std::size_t i = 0; i < data.size(); ++i) m_buffer[m_size + i] = data[i];
        }
        return Advance(data.size());
    }

    // The bytes written so far.
    constexpr std::span<std::uint8_t> Written() const { return m_buffer.first(m_overflowed ? 0 : m_size); }
    constexpr std::size_t Size() const { return m_size; }
    constexpr bool Overflowed() const { return m_overflowed; }

private:
    constexpr bool Room(std::size_t bytes) const { return !m_overflowed && m_buffer.size() - m_size >= bytes; }
    constexpr FieldWriter& Advance(std::size_t bytes) {
        if (Room(bytes)) {
            m_size += bytes;
        } else {
            m_overflowed = true;
        }
        return *this;
    }

    std::span<std::uint8_t> m_buffer;
    std::size_t m_size = 0;
    bool m_overflowed = false;
};

constexpr std::uint16_t LoadU16BigEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(std::uint16_t{bytes[offset]} << 8 | bytes[offset + 1]);
}

constexpr void StoreU16BigEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace zel::link
