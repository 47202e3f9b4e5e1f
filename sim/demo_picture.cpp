/*
 * Builds the demo firmware's display frame. DemoFrame wraps the time into range and draws four
 * digits through DrawDigit, which spreads SevenSegmentBits' a..g bits over the two SEG bytes of
 * each digit position. It then sets the colon, battery and Wi-Fi bits from the elapsed seconds.
 */
#include "sim/demo_picture.h"

namespace zel::sim {
namespace {

enum Segment : unsigned { A, B, C, D, E, F, G };

constexpr std::uint8_t Bit(unsigned n) { return static_cast<std::uint8_t>(1u << n); }

// Position k fills frame[2k] and frame[2k+1]; bits are only ORed in, so the frame must start
// zeroed.
void DrawDigit(std::array<std::uint8_t, kDemoSegCount>& frame, unsigned position, int digit) {
    const std::uint8_t bits = SevenSegmentBits(digit);
    auto lit = [bits](Segment s) { return (bits & Bit(s)) != 0; };
    std::uint8_t& left = frame[2 * position];
    std::uint8_t& right = frame[2 * position + 1];
    if (lit(A)) left |= Bit(0);
    if (lit(F)) left |= Bit(1);
    if (lit(E)) left |= Bit(2);
    if (lit(D)) left |= Bit(3);
    if (lit(B)) right |= Bit(0);
    if (lit(G)) right |= Bit(1);
    if (lit(C)) right |= Bit(2);
}

}  // namespace

std::uint8_t SevenSegmentBits(int digit) {
    static constexpr std::uint8_t kDigits[10] = {
        0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F,  // gfedcba
    };
    // A digit outside 0..9 yields 0, a blank digit.
    return digit >= 0 && digit <= 9 ? kDigits[digit] : 0;
}

std::array<std::uint8_t, kDemoSegCount> DemoFrame(int hours, int minutes, std::uint64_t millis) {
    std::array<std::uint8_t, kDemoSegCount> frame{};
    // Out-of-range times wrap: hours -1 gives ((-1 % 24) + 24) % 24 = 23, and hours 25 gives 1.
    hours = ((hours % 24) + 24) % 24;
    minutes = ((minutes % 60) + 60) % 60;
    DrawDigit(frame, 0, hours / 10);
    DrawDigit(frame, 1, hours % 10);
    DrawDigit(frame, 2, minutes / 10);
    DrawDigit(frame, 3, minutes % 10);

    const std::uint64_t seconds = millis / 1000;
    if (millis % 1000 < 500) frame[3] |= Bit(3);  // colon

    // Example: millis 9400 gives seconds 9, so the gauge shows 4 bars (bars 1..3 on SEG 8, bar 4
    // on SEG 9) and the Wi-Fi sign 1 arc; the colon is lit because 400 < 500.
    const unsigned bars = static_cast<unsigned>(seconds % 5);
    frame[8] |= Bit(0);  // battery outline
    for (unsigned bar = 1; bar <= bars; ++bar) {
        if (bar <= 3) {
            frame[8] |= Bit(bar);
        } else {
            frame[9] |= Bit(0);
        }
    }

    const unsigned arcs = static_cast<unsigned>(seconds % 4);
    frame[10] |= Bit(0);  // Wi-Fi dot
    for (unsigned arc = 1; arc <= arcs; ++arc) frame[10] |= Bit(arc);
    return frame;
}

}  // namespace zel::sim
