#pragma once
// Main-loop lateness on demand: with ZEL_LOOP_PROBE naming a file (read once), a GLib timeout
// every 5 ms notes how late it ran, and every 250 ms the worst lateness of that stretch is appended
// to the file as one line, in milliseconds. It tells how long the window's thread was held up by
// anything (a test of "the window keeps answering", the live view's benchmarks). Without the
// variable nothing runs.

namespace zel {

inline constexpr const char* kLoopProbeVariable = "ZEL_LOOP_PROBE";

// Starts the probe on the default main context when the variable is set; once per process.
void StartLoopProbe();

}  // namespace zel
