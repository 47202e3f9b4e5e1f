#pragma once
// The signals that ask a program to end on Linux: Ctrl+C in its terminal, a polite kill, the
// terminal or the session going away. Every program and window takes the same set.

#include <signal.h>

#include <array>

namespace zel::platform {

inline constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

}  // namespace zel::platform
