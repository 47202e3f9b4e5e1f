#pragma once
// A shared record for the shared-area tests, laid out as an adapter's command area: the last
// tag in byte 0, then three reserved bytes.

#include <cstdint>

namespace zel::test {

struct TagRecord {
    std::uint8_t m_bLastTag;
    std::uint8_t m_reserved[3];
};
static_assert(sizeof(TagRecord) == 4);

}  // namespace zel::test
