#pragma once
// What the mirror shows of the target, as plain values: whether a target answers, the chip word
// of the connection, and the LCD display memory. The tick hands this on; the texts the page
// shows of it (connLost, PIDValue, registerValue) are formed once, where the frame leaves the
// host (mirror/register_text.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zel {

// Bytes of LCD display memory the mirror reads per tick.
inline constexpr std::size_t kDisplayBufferSize = 48;
using DisplayBuffer = std::array<std::uint8_t, kDisplayBufferSize>;

enum class LinkState {
    Lost,  // no target mirrored: the page shows "Connection Lost."
    Live,  // a mirrored target passed its liveness check
};

struct MirrorFrame {
    LinkState link = LinkState::Lost;
    // The chip identification word, published once per connection; none while nothing is
    // mirrored.
    std::optional<std::uint32_t> chipId;
    // The last display memory read; none before the first read. Never cleared: the page keeps
    // showing the last picture.
    std::optional<DisplayBuffer> display;

    bool operator==(const MirrorFrame&) const = default;
};

}  // namespace zel
