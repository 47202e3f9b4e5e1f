#pragma once
// The demo firmware's picture: a clock (HH:MM) with a blinking colon, a battery gauge filling up
// and a Wi-Fi sign, on four COM lines and SEG 0..10. Byte s of the frame is SEG s; bit c of it is
// COM c (the LCD controller's display-memory layout). The wiring, also in examples/README.md:
//
//   digit k (k = 0..3, left to right):  SEG 2k:   COM0 a, COM1 f, COM2 e, COM3 d
//                                       SEG 2k+1: COM0 b, COM1 g, COM2 c
//   colon:    SEG 3, COM3
//   battery:  SEG 8: COM0 outline, COM1 bar 1, COM2 bar 2, COM3 bar 3;  SEG 9: COM0 bar 4
//   Wi-Fi:    SEG 10: COM0 dot, COM1 small arc, COM2 middle arc, COM3 large arc

#include <array>
#include <cstdint>

namespace zel::sim {

inline constexpr unsigned kDemoSegCount = 11;
inline constexpr unsigned kDemoFrameMs = 250;  // the demo redraws four times a second

// The picture at wall-clock time hours:minutes, `millis` after the firmware started: the colon is
// lit in the first half of every second; the gauge shows (seconds mod 5) bars; the Wi-Fi sign shows
// its dot and (seconds mod 4) arcs.
std::array<std::uint8_t, kDemoSegCount> DemoFrame(int hours, int minutes, std::uint64_t millis);

// The seven segments of a decimal digit as bits a..g = 0..6.
std::uint8_t SevenSegmentBits(int digit);

}  // namespace zel::sim
