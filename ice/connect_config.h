#pragma once
// The connection configuration (0xA2) as one request and one reply: what CICE::ConfigureConnection
// takes and gives. The three SetConnectConfig forms of CICE are it with out-pointers.
//
// The clock is rounded as link::ConnectClock says (asking the port generation, unless the kind is
// 8051-class); the level is cut to 16 bits, the flag sent as 0 or 1. With `check` the reply is
// accepted when it echoes 0xA2, and a reply of at least 12 bytes carries the status; without it the
// reply is accepted unexamined. A reply that is not accepted is no error (nothing is thrown for it).

#include <array>
#include <cstdint>
#include <optional>

namespace zel {

struct ConnectConfigRequest {
    std::uint32_t clock = 0;
    std::uint32_t kind = 0;   // the target interface kind (0x400 Cortex-M, 0x800 8051-class)
    std::uint32_t level = 0;
    std::uint32_t flag = 0;
    std::uint32_t extra = 0;
    bool check = true;        // whether the reply is examined
};

// What an accepted reply of at least 12 bytes reports.
struct ConnectStatus {
    std::array<std::uint16_t, 3> levels{};  // the two halves of reply word 1, the low half of word 2
    bool powered = false;                   // bit 16 of reply word 2
};

struct ConnectConfigReply {
    bool accepted = false;
    std::optional<ConnectStatus> status;  // only with the check, and only when the reply carried it
};

}  // namespace zel
