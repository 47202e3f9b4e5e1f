#pragma once
// Waits bounded by one deadline: what is left of it, for the system calls that take milliseconds.

#include <chrono>

namespace zel::platform {

using DeadlineClock = std::chrono::steady_clock;

// Whole milliseconds left until `deadline` (rounded up, so a wait never ends early); 0 once past.
inline unsigned RemainingMs(DeadlineClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DeadlineClock::now()).count();
    return left <= 0 ? 0u : static_cast<unsigned>(left);
}

}  // namespace zel::platform
