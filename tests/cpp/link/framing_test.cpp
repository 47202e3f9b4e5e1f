// The framing of both port generations, as host, simulator and fixtures all use it.

#include "link/framing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/byte_order.h"
#include "link/commands.h"

namespace zel::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Framing, HeaderAndMaxPayloadAreOneFactPerGeneration) {
    struct Case {
        int generation;
        unsigned header;
        unsigned maxPayloadOf64;
        unsigned maxPayloadOf512;
    };
    // The header is 2 bytes on generation 0 and 3 on generation 1, and MaxPayload is the packet
    // size less that header (64 gives 62 or 61, 512 gives 510 or 509). Unknown generations such as
    // 2 or −1 give 0 for both.
    for (const Case& c : {Case{0, 2, 62, 510}, Case{1, 3, 61, 509}, Case{2, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
        EXPECT_EQ(HeaderSize(c.generation), c.header) << c.generation;
        EXPECT_EQ(MaxPayload(c.generation, 64), c.maxPayloadOf64) << c.generation;
        EXPECT_EQ(MaxPayload(c.generation, 512), c.maxPayloadOf512) << c.generation;
    }
    // A 3-byte packet on generation 1 is all header, so 0 payload rather than a wrapped-around
    // size.
    EXPECT_EQ(MaxPayload(1, 3), 0u) << "a packet that holds only the header carries nothing";
}

TEST(Framing, PacketsCarryTagLengthAndPayloadAndLeaveTheRestAlone) {
    struct Case {
        std::string name;
        int generation;
        std::size_t packetSize;
        Bytes payload;
        long framed;
        Bytes packet;  // the whole packet after framing into a buffer of 0xEE bytes
    };
    const Bytes five{1, 2, 3, 4, 5};
    // Layout: tag byte, then the length (one byte on generation 0, two big-endian bytes on
    // generation 1), then the payload. Bytes after the payload keep their 0xEE. A payload longer
    // than the packet is cut, and the length field holds the cut length, e.g. 5 bytes in a 5-byte
    // generation-1 packet gives length 2. An unknown generation or a packet smaller than its
    // header returns −1 and writes nothing.
    const std::vector<Case> cases{
        {"gen0", 0, 8, five, 5, {0x07, 5, 1, 2, 3, 4, 5, 0xEE}},
        {"gen1 big-endian length", 1, 9, five, 5, {0x07, 0, 5, 1, 2, 3, 4, 5, 0xEE}},
        {"gen0 cut to the packet", 0, 5, five, 3, {0x07, 3, 1, 2, 3}},
        {"gen1 cut to the packet", 1, 5, five, 2, {0x07, 0, 2, 1, 2}},
        {"empty payload", 1, 4, {}, 0, {0x07, 0, 0, 0xEE}},
        {"unknown generation", 2, 8, five, -1, Bytes(8, 0xEE)},
        {"packet smaller than its header", 1, 2, five, -1, Bytes(2, 0xEE)},
    };
    for (const Case& c : cases) {
        Bytes packet(c.packetSize, 0xEE);
        EXPECT_EQ(FramePacket(c.generation, 0x07, c.payload, packet), c.framed) << c.name;
        EXPECT_EQ(packet, c.packet) << c.name;
    }
    Bytes big(600, 0xAB);
    Bytes packet(512, 0);
    // 600 bytes into 512 on generation 1 frames 512 − 3 = 509, and tag 0x7F with the error bit
    // becomes 0xFF.
    ASSERT_EQ(FramePacket(1, TagByte(0x7F, true), big, packet), 509);
    EXPECT_EQ(packet[0], 0xFF);
    EXPECT_EQ(LoadU16BigEndian(packet, 1), 509);
}

TEST(Framing, ReceivedPacketsAreTakenApartAndCutToWhatArrived) {
    struct Case {
        std::string name;
        int generation;
        Bytes received;
        bool whole;
        std::uint8_t tag;
        bool error;
        std::size_t declared;
        Bytes payload;
    };
    // Unframe reads the tag's low 7 bits and its 0x80 error bit, reads the declared length, and
    // cuts the payload to what actually arrived after the header. A generation-1 length of 0x0100
    // = 256 with one byte received gives payload {0xA} and Truncated. When the header does not fit
    // or the generation is unknown it returns false, but the first byte is still read as tag and
    // error bit.
    const std::vector<Case> cases{
        {"gen0", 0, {0x05, 2, 0xA, 0xB, 0xC}, true, 5, false, 2, {0xA, 0xB}},
        {"gen1 with the error bit", 1, {0x85, 0, 1, 0xA, 0xB}, true, 5, true, 1, {0xA}},
        {"gen1 length beyond what arrived", 1, {0x05, 0x01, 0x00, 0xA}, true, 5, false, 256, {0xA}},
        {"header only", 0, {0x7F, 0}, true, 0x7F, false, 0, {}},
        {"too short for the header", 1, {0x85, 0}, false, 5, true, 0, {}},
        {"unknown generation", 3, {0x05, 1, 0xA}, false, 5, false, 0, {}},
        {"nothing arrived", 0, {}, false, 0, false, 0, {}},
    };
    for (const Case& c : cases) {
        Unframed packet;
        EXPECT_EQ(Unframe(c.generation, c.received, packet), c.whole) << c.name;
        EXPECT_EQ(packet.tag, c.tag) << c.name;
        EXPECT_EQ(packet.error, c.error) << c.name;
        EXPECT_EQ(packet.declaredLength, c.declared) << c.name;
        EXPECT_EQ(Bytes(packet.payload.begin(), packet.payload.end()), c.payload) << c.name;
        // Truncated holds exactly when the declared length is more than the payload kept.
        EXPECT_EQ(packet.Truncated(), c.declared > c.payload.size()) << c.name;
    }
}

TEST(Framing, WhatOneFramesTheOtherReadsBack) {
    for (const int generation : {0, 1}) {
        // 61 and 62 straddle generation 1's limit: in a 64-byte packet generation 1 cuts 62 to 61,
        // while generation 0 carries all 62. The payload is compared only over what was framed.
        for (const std::size_t size : {0u, 1u, 61u, 62u}) {
            Bytes payload(size);
            for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
            Bytes packet(64, 0);
            const long framed = FramePacket(generation, TagByte(42, false), payload, packet);
            Unframed back;
            // The zero fill after the payload is never read back, because Unframe stops at the
            // declared length.
            ASSERT_TRUE(Unframe(generation, packet, back));
            EXPECT_EQ(back.tag, 42);
            EXPECT_EQ(back.payload.size(), static_cast<std::size_t>(framed));
            EXPECT_TRUE(std::equal(back.payload.begin(), back.payload.end(), payload.begin()));
        }
    }
}

TEST(Framing, TagsWrapAt128AndKeepTheErrorBitApart) {
    EXPECT_EQ(NextTag(0), 1);
    EXPECT_EQ(NextTag(126), 127);
    // Sequence numbers wrap from 127 to 0. TagByte keeps only the low 7 bits and sets 0x80 for an
    // error, so an input of 0x85 loses its high bit.
    EXPECT_EQ(NextTag(127), 0);
    EXPECT_EQ(TagByte(5, false), 0x05);
    EXPECT_EQ(TagByte(5, true), 0x85);
    EXPECT_EQ(TagByte(0x85, false), 0x05) << "a sequence number has 7 bits";
}

TEST(ByteOrder, WordsAreLittleEndianAndShortBuffersReadAsZero) {
    const Bytes bytes{0x78, 0x56, 0x34, 0x12, 0xFF};
    EXPECT_EQ(LoadU32(bytes, 0), 0x12345678u);
    // At offset 3 only two bytes remain, and the missing high bytes read as zero. An offset past
    // the end reads 0 rather than out of bounds.
    EXPECT_EQ(LoadU32(bytes, 3), 0x0000FF12u);
    EXPECT_EQ(LoadU32(bytes, 8), 0u);
    Bytes stored(6, 0);
    // Storing at offset 3 of six bytes writes only the three low bytes that fit and drops 0xA1.
    StoreU32(stored, 3, 0xA1B2C3D4);
    EXPECT_EQ(stored, (Bytes{0, 0, 0, 0xD4, 0xC3, 0xB2}));
    Bytes appended;
    AppendU32(appended, 0xFC);
    EXPECT_EQ(appended, (Bytes{0xFC, 0, 0, 0}));
}

TEST(Commands, FixedRequestsAndReplyChecks) {
    const auto alive = Request(kCmdIsTargetAlive, 0);
    // A request is the code word followed by one little-endian word per argument, so one argument
    // makes 8 bytes.
    EXPECT_EQ(Bytes(alive.begin(), alive.end()), (Bytes{0xF0, 0, 0, 0, 0, 0, 0, 0}));
    const auto query = Request(kErrorQuery.code);
    EXPECT_EQ(query.size(), kErrorQuery.requestBytes);

    const CommandSpec echo{kCmdMcuStopRun, 4, 16, ReplyCheck::EchoesCode};
    const CommandSpec zero{kCmdIsTargetAlive, 8, 16, ReplyCheck::ZeroFirstByte};
    // EchoesCode needs a first reply byte equal to the code, so an empty reply fails.
    // ZeroFirstByte needs a first byte of 0. kErrorQuery accepts even an empty reply.
    EXPECT_TRUE(ReplyPasses(echo, Bytes{0xD2, 1}));
    EXPECT_FALSE(ReplyPasses(echo, Bytes{0xD3}));
    EXPECT_FALSE(ReplyPasses(echo, Bytes{}));
    EXPECT_TRUE(ReplyPasses(zero, Bytes{0}));
    EXPECT_FALSE(ReplyPasses(zero, Bytes{0xF0}));
    EXPECT_TRUE(ReplyPasses(kErrorQuery, Bytes{}));

    Bytes info(61, 0);
    // The request fills the 61-byte buffer: word 0 is all ones, word 4 holds the argument and the
    // last byte is 0xFF.
    FirmwareInfoRequest(info, 0xFFFFFFFE);
    EXPECT_EQ(LoadU32(info, 0), 0xFFFFFFFFu);
    EXPECT_EQ(LoadU32(info, 4), 0xFFFFFFFEu);
    EXPECT_EQ(info.back(), 0xFF);
}

}  // namespace
}  // namespace zel::link
