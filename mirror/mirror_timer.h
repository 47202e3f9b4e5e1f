#pragma once
// The mirror's timer as the tick sees it. The view (a GLib timeout) and zelctl (a sleep loop)
// implement it; tests record the periods asked for.

namespace zel {

// Timer periods of the mirror, in milliseconds: nothing mirrored, a Cortex-M target (one liveness
// command and one 48-byte read a tick), an 8051-class target (72 single-byte accesses a tick).
inline constexpr unsigned kPeriodIdleMs = 100;
inline constexpr unsigned kPeriodCortexMMs = 15;
inline constexpr unsigned kPeriod8051Ms = 200;

class IMirrorTimer {
public:
    virtual ~IMirrorTimer() = default;
    // Runs the tick every `periodMs` from now on. Starting it again only changes the period.
    virtual void SetTimer(unsigned periodMs) = 0;
};

}  // namespace zel
