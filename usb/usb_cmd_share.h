#pragma once
// CUsbCmdShare: the shared command area of one adapter. It holds the sequence number of the
// last command sent to that adapter by any process; the record's layout is shared with the
// maker's other tools.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

struct CUsbCmdShare {
    std::uint8_t m_bLastTag;       // sequence number of the last command, 0 to 127
    std::uint8_t m_reserved[3];    // 0
};

static_assert(sizeof(CUsbCmdShare) == 4);
static_assert(offsetof(CUsbCmdShare, m_bLastTag) == 0);

// The base name of the command area of a device: its interface path with every character that
// is not an ASCII letter or digit replaced by '_' (one '_' per character, also for a character
// of several UTF-8 bytes). Every process that opens the same interface computes the same name.
std::string CommandAreaBaseName(std::string_view devicePath);

}  // namespace zel
