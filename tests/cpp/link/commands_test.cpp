// The command set's pure rules: the connection clock, the sizes that follow from the packet size
// and the firmware, the batch layout and the field writer every request is built with, and numbers
// and bytes as text.

#include "link/commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/hex_text.h"

namespace zel::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the clock table: the clock asked for, the target kind, the port generation and the
// clock ConnectClock is expected to send for them.
struct ClockCase {
    const char* name;
    std::uint32_t clock;
    std::uint32_t kind;
    int generation;
    std::uint32_t sent;
};

class ConnectClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ConnectClockTest, IsHeldToTheAdaptersRangeAndRounded) {
    const ClockCase& c = GetParam();
    EXPECT_EQ(ConnectClock(c.clock, c.kind, c.generation), c.sent);
}

// The rows show Cortex-M clocks held between 10 (generation 1) or 100 (generation 0) and 38000 or
// 12000, then brought down: 1536 gives 1500 and 1500 stays, but 1537 gives 1000, 999 gives 900,
// and 99 gives 90 on generation 1 while generation 0 raises it to 100. The 8051 kind, and the row
// with kind 0x8A5, keep the clock as asked, even 1 or 77777. Kind 0 is treated like Cortex-M.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ConnectClockTest,
    ::testing::Values(ClockCase{"cortex_1024_gen1", 1024, kTargetKindCortexM, 1, 1000},
                      ClockCase{"cortex_1024_gen0", 1024, kTargetKindCortexM, 0, 1000},
                      ClockCase{"c8051_1_unchanged", 1, kTargetKind8051, 1, 1},
                      ClockCase{"c8051_any_kind_with_0x800", 77777, 0x8A5, 0, 77777},
                      ClockCase{"1_gen1_to_lowest", 1, kTargetKindCortexM, 1, 10},
                      ClockCase{"1_gen0_to_lowest", 1, kTargetKindCortexM, 0, 100},
                      ClockCase{"50000_gen1_to_highest", 50000, kTargetKindCortexM, 1, 38000},
                      ClockCase{"50000_gen0_to_highest", 50000, kTargetKindCortexM, 0, 12000},
                      ClockCase{"1536_is_1500", 1536, kTargetKindCortexM, 1, 1500},
                      ClockCase{"1500_stays", 1500, kTargetKindCortexM, 0, 1500},
                      ClockCase{"1537_to_thousands", 1537, kTargetKindCortexM, 1, 1000},
                      ClockCase{"999_to_hundreds", 999, kTargetKindCortexM, 1, 900},
                      ClockCase{"99_to_tens_on_gen1", 99, kTargetKindCortexM, 1, 90},
                      ClockCase{"99_held_to_100_on_gen0", 99, kTargetKindCortexM, 0, 100},
                      ClockCase{"kind_0_is_rounded", 1024, 0, 1, 1000}),
    [](const auto& param) { return std::string(param.param.name); });

// Row order: payload size, then the read chunk, the write chunk and the stream segment built from
// that write chunk.
TEST(CommandSizes, FollowFromThePacketSize) {
    struct Case {
        unsigned maxPayload;
        unsigned read;
        unsigned write;
        unsigned segment;
    };
    // HID generation 1 (61), 64-byte generation 0 (62), WinUSB generation 1 (509).
    for (const Case& c : {Case{61, 60, 48, 1108}, Case{62, 60, 48, 1108}, Case{509, 508, 496, 10068}}) {
        EXPECT_EQ(ReadChunk(c.maxPayload), c.read) << c.maxPayload;
        EXPECT_EQ(WriteChunk(c.maxPayload), c.write) << c.maxPayload;
        EXPECT_EQ(StreamSegment(WriteChunk(c.maxPayload)), c.segment) << c.maxPayload;
        // A segment is exactly 20 packets: the first with W data bytes, then W + 8 each.
        const unsigned later = c.write + 8;
        // Ceiling division of what is left after the first packet. For W = 48, later = 56: 1 +
        // (1108 − 48 + 55) / 56 = 1 + 19 = 20. For W = 496, later = 504: 1 + (9572 + 503) / 504 =
        // 20.
        const unsigned packets = 1 + (c.segment - c.write + later - 1) / later;
        EXPECT_EQ(packets, kStreamPacketsPerReply) << c.maxPayload;
    }
    // A payload of 12 leaves nothing for data, and a zero write chunk gives a zero segment, so
    // callers can test for 0.
    EXPECT_EQ(WriteChunk(12), 0u) << "no room for data";
    EXPECT_EQ(StreamSegment(0), 0u);
}

TEST(CommandSizes, LargeBatchesOnlyOnGeneration1From6832) {
    struct Case {
        int generation;
        int firmware;
        unsigned maxPayload;
        unsigned limit;
    };
    // Only generation 1 with firmware 6832 or later and a large payload gets more than 4. With
    // 12-byte entries after an 8-byte head (see the layout test below), 41 is (509 − 8) / 12
    // rounded down and 84 is (1021 − 8) / 12. A payload of 2000 still gives 84, so that is a cap.
    // Unknown firmware (−1) and generation 0 stay at 4 even at 510, and a payload of 8 gives 0.
    for (const Case& c : {Case{1, 6831, 509, 4}, Case{1, 6832, 509, 41}, Case{1, 6832, 61, 4},
                          Case{1, -1, 509, 4}, Case{0, 6832, 62, 4}, Case{0, 9000, 510, 4},
                          Case{1, 7000, 1021, 84}, Case{1, 7000, 2000, 84}, Case{1, 7000, 8, 0}}) {
        EXPECT_EQ(BatchLimit(c.generation, c.firmware, c.maxPayload), c.limit)
            << "generation " << c.generation << ", firmware " << c.firmware << ", M " << c.maxPayload;
    }
    // Streamed writes start at firmware 6712, and unknown firmware (−1) counts as too old.
    EXPECT_FALSE(StreamWriteSupported(-1));
    EXPECT_FALSE(StreamWriteSupported(6711));
    EXPECT_TRUE(StreamWriteSupported(6712));
}

TEST(BatchRequests, ReadWordsAndSelfAccessWritesAreLaidOutByteForByte) {
    // Both requests use the same 64 bytes. The second writer starts again at the front, which is
    // why its expected bytes begin at offset 0.
    std::array<std::uint8_t, 64> buffer{};
    FieldWriter read(buffer);
    const std::uint32_t address = 0xE000ED00;
    const std::uint32_t readOnly = kBatchReadMask;
    BatchRequest(read, kCmdTargetBatch, 1, &address, nullptr, &readOnly, false, true);
    // The head is the code byte, three zeros, the entry count, then one byte set to 0xFF by the
    // flags. Each entry follows as address, value and mask, every one a little-endian word. With
    // no values given the value word is 0.
    EXPECT_EQ(Bytes(read.Written().begin(), read.Written().end()),
              (Bytes{0xB9, 0, 0, 0, 1, 0xFF, 0, 0, 0x00, 0xED, 0x00, 0xE0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

    FieldWriter write(buffer);
    const std::uint32_t addresses[] = {0x40000100, 0x40000200};
    const std::uint32_t values[] = {0x59, 4};
    BatchRequest(write, kCmdSelfAccess, 2, addresses, values, nullptr, true, false);
    // The other flag pair puts the 0xFF one byte later. With no masks given, each mask word is 0.
    // Two entries of 12 bytes after the 8-byte head make 32 bytes.
    EXPECT_EQ(Bytes(write.Written().begin(), write.Written().end()),
              (Bytes{0xFB, 0, 0, 0, 2, 0, 0xFF, 0, 0x00, 0x01, 0, 0x40, 0x59, 0, 0, 0, 0, 0, 0, 0,
                     0x00, 0x02, 0, 0x40, 4, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FieldWriter, WritesLittleEndianFieldsAndRefusesWhatDoesNotFit) {
    // Seven bytes hold exactly the U32, the U8 and the two data bytes, so the first three calls
    // fit and a fourth call does not.
    std::array<std::uint8_t, 7> buffer{};
    FieldWriter writer(buffer);
    const Bytes data{0xAA, 0xBB};
    writer.U32(0x12345678).U8(0x9A).Data(data);
    EXPECT_FALSE(writer.Overflowed());
    EXPECT_EQ(Bytes(writer.Written().begin(), writer.Written().end()),
              (Bytes{0x78, 0x56, 0x34, 0x12, 0x9A, 0xAA, 0xBB}));
    // A write that overflows clears the whole request, not just the last field, so a short request
    // can never be sent.
    writer.U8(1);
    EXPECT_TRUE(writer.Overflowed());
    EXPECT_TRUE(writer.Written().empty()) << "a request that did not fit is not half sent";

    // The command code fills the first word and each argument its own little-endian word, 16 bytes
    // for three arguments.
    const auto reset = Request<kMcuReset>(5, 4, 0);
    EXPECT_EQ(Bytes(reset.begin(), reset.end()), (Bytes{0xE2, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(HexText, NumbersAndBytesAsCommandLinesWriteThem) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t value;
    };
    // ParseNumber takes decimal or 0x/0X hex over the full 32-bit range. It refuses anything past
    // 0xFFFFFFFF, a bare 0x, empty text, a sign, trailing or leading junk, and other prefixes such
    // as 0b.
    for (const Case& c : {Case{"0", true, 0}, Case{"536870912", true, 0x20000000}, Case{"0x2000001e", true, 0x2000001E},
                          Case{"0XFFFFFFFF", true, 0xFFFFFFFF}, Case{"4294967296", false, 0}, Case{"0x100000000", false, 0},
                          Case{"0x", false, 0}, Case{"", false, 0}, Case{"-1", false, 0}, Case{"+1", false, 0},
                          Case{"12 ", false, 0}, Case{"x12", false, 0}, Case{"0b1", false, 0}}) {
        std::uint32_t value = 0;
        EXPECT_EQ(ParseNumber(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // ParseHexNumber reads hex with or without 0x, with at most eight digits: 0x00C0FFEE passes
    // while nine digits fail. "10" is read as hex 0x10, not decimal, and a leading space is
    // refused.
    for (const Case& c : {Case{"1a2b3c4d", true, 0x1A2B3C4D}, Case{"0x00C0FFEE", true, 0xC0FFEE}, Case{"10", true, 0x10},
                          Case{"123456789", false, 0}, Case{"0x", false, 0}, Case{"", false, 0}, Case{"-1", false, 0},
                          Case{"1g", false, 0}, Case{" 1", false, 0}}) {
        std::uint32_t value = 0;
        EXPECT_EQ(ParseHexNumber(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // ParseHexBytes appends to what the vector already holds. Mixed case is accepted, one byte per
    // digit pair.
    Bytes bytes{0x01};
    EXPECT_TRUE(ParseHexBytes("c0FFee", bytes));
    EXPECT_EQ(bytes, (Bytes{0x01, 0xC0, 0xFF, 0xEE})) << "appended";
    // An odd digit count, a non-hex digit or a space inside all fail and leave the vector as it
    // was; empty text succeeds and adds nothing.
    EXPECT_FALSE(ParseHexBytes("abc", bytes));
    EXPECT_FALSE(ParseHexBytes("0g", bytes));
    EXPECT_FALSE(ParseHexBytes("12 4", bytes));
    EXPECT_EQ(bytes.size(), 4u) << "nothing appended by a refused text";
    EXPECT_TRUE(ParseHexBytes("", bytes));
    // HexText writes upper-case digit pairs with no separators.
    EXPECT_EQ(HexText(bytes), "01C0FFEE");
}

TEST(HexText, QuotedUserTextIsPrintable) {
    struct Case {
        std::string text;
        const char* printable;
    };
    // Printable writes each byte outside printable ASCII, and the backslash itself, as \x with two
    // upper-case hex digits. This keeps escapes readable: a newline becomes \x0A, ESC becomes
    // \x1B, DEL becomes \x7F, and each UTF-8 byte is escaped on its own. The three-byte string
    // keeps its embedded NUL, which shows up as \x00.
    const Case cases[] = {
        {"lcd 0 0F", "lcd 0 0F"},
        {"--id\n5a", "--id\\x0A5a"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[31mred", "\\x1B[31mred"},
        {"C:\\path", "C:\\x5Cpath"},
        {"\xC3\xA9", "\\xC3\\xA9"},
        {"\x7F", "\\x7F"},
    };
    for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.printable) << c.printable;
}

}  // namespace
}  // namespace zel::link
