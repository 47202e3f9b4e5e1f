// The packet trace line: the framed part only, in hex, with its direction.

#include "usb/packet_trace.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel {
namespace {

// One row per expected trace line: the raw packet given to FormatPacketTrace, and the exact text
// it must produce; `name` becomes the test's suffix.
struct TraceCase {
    const char* name;
    int generation;
    TraceDirection direction;
    std::vector<std::uint8_t> packet;
    const char* line;
};

class PacketTraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(PacketTraceTest, DumpsTheFramedPartOnly) {
    const TraceCase& c = GetParam();
    // The transport label is fixed at "hid", so only the generation, the direction and the bytes
    // change the line.
    EXPECT_EQ(FormatPacketTrace("hid", c.generation, c.direction, c.packet), c.line);
}

// In the first row, 05 is the tag and 02 is the length, followed by the two payload bytes, so four
// bytes are dumped. The number before the colon is still the whole size, 8, and the four f0 fill
// bytes are dropped. When the length runs past the bytes, or the header is cut short, every byte
// is shown.
INSTANTIATE_TEST_SUITE_P(
    Lines, PacketTraceTest,
    ::testing::Values(
        TraceCase{"gen0_padding_trimmed", 0, TraceDirection::Out, {0x05, 0x02, 0xF0, 0x00, 0xF0, 0xF0, 0xF0, 0xF0},
                  "zel-usb hid gen0 > 8: 05 02 f0 00"},
        TraceCase{"gen1_two_byte_length", 1, TraceDirection::In, {0x85, 0x00, 0x01, 0xAB, 0x00, 0x00},
                  "zel-usb hid gen1 < 6: 85 00 01 ab"},
        TraceCase{"stale_marked", 0, TraceDirection::Stale, {0x04, 0x00, 0x00}, "zel-usb hid gen0 < 3 stale: 04 00"},
        TraceCase{"length_past_the_bytes", 0, TraceDirection::In, {0x01, 0x40, 0x11, 0x22},
                  "zel-usb hid gen0 < 4: 01 40 11 22"},
        TraceCase{"header_incomplete_shows_all", 1, TraceDirection::In, {0x01, 0x00},
                  "zel-usb hid gen1 < 2: 01 00"}),
    [](const auto& param) { return std::string(param.param.name); });

// A failure line keeps the transport, generation and direction prefix, and puts the outcome's
// wording where the bytes would be.
TEST(PacketTraceFailure, SaysWhichWayAndWhy) {
    EXPECT_EQ(FormatTransferFailure("winusb", 1, TraceDirection::In, TransferOutcome::Timeout),
              "zel-usb winusb gen1 < time-out");
    EXPECT_EQ(FormatTransferFailure("hid", 0, TraceDirection::Out, TransferOutcome::Disconnected),
              "zel-usb hid gen0 > disconnected");
    EXPECT_EQ(FormatTransferFailure("bulk", 0, TraceDirection::In, TransferOutcome::Malformed),
              "zel-usb bulk gen0 < malformed reply");
}

}  // namespace
}  // namespace zel
