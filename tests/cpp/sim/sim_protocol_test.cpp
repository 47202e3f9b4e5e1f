// The adapter's packet protocol over the virtual bus, on every kind of interface and both
// framings: tags, the error bit and its query, and each command the host sends with its reply.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/adapter_errors.h"
#include "link/commands.h"
#include "link/target_map.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

using platform::IoResult;

// One interface a test runs on: the adapter's product keys, the interface tag that picks the link,
// and the packet size the link must report.
struct InterfaceCase {
    const char* name;
    const char* product;  // SETUP keys that pick the product
    const char* interfaceTag;
    unsigned packetSize;
};

// PrintTo lets gtest show a case by its name instead of its raw bytes.
void PrintTo(const InterfaceCase& c, std::ostream* out) { *out << c.name; }

class ProtocolTest : public ::testing::TestWithParam<InterfaceCase> {
protected:
    void SetUp() override {
        // The chip and fw values reappear in the checks: the chip word read at the base and the
        // firmware word 7000.
        const std::string setup = std::string(GetParam().product) +
                                 ",board=m0,chip=0x00C0FFEE,base=0x40000000,fw=7000";
        m_sim = std::make_unique<RunningSim>(std::initializer_list<std::string>{setup});
        ASSERT_TRUE(m_sim->Started());
        m_link = m_sim->Link(0, GetParam().interfaceTag);
        ASSERT_NE(m_link, nullptr);
        // This check confirms that the chosen interface really has the expected packet size before
        // any test relies on it.
        ASSERT_EQ(m_link->PacketSize(), GetParam().packetSize);
    }
    Reply Configure(std::uint32_t kind) {
        // The reply to this command returns 3300 in the low 16 bits of its word 2, as
        // TargetCommandsAnswerAsTheHostChecksThem checks.
        return m_link->Transact(Command(link::kCmdSetConnectConfig, {1000, kind, 3300, 1, 0}));
    }

    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<TestLink> m_link;
};

TEST_P(ProtocolTest, RepliesCarryTheTagOfTheirCommandAcrossTheWrap) {
    // 140 commands starting after 120 cover more than the 128 tag values, so the counter passes
    // from 127 to 0 at least once.
    m_link->SetTag(120);  // the next tags run 121..127, 0, 1, ...
    for (int i = 0; i < 140; ++i) {
        const Reply reply = m_link->Transact(Command(link::kCmdIsTargetAlive, {0}));
        ASSERT_EQ(reply.result, IoResult::Ok) << "command " << i;
        EXPECT_EQ(reply.tag, m_link->LastTag());
        EXPECT_FALSE(reply.error);
        EXPECT_EQ(reply.packetBytes, GetParam().packetSize);  // every packet is full size
    }
    // No reply may arrive with the wrong tag across the wrap.
    EXPECT_EQ(m_link->staleSeen, 0u);
}

TEST_P(ProtocolTest, ErrorBitAndErrorQuery) {
    // A target command before the connection is configured: the core does not answer.
    const Reply early = m_link->Transact(Command(link::kCmdReadDeviceId, {0}));
    ASSERT_EQ(early.result, IoResult::Ok);
    EXPECT_TRUE(early.error);
    EXPECT_EQ(early.tag, m_link->LastTag());
    // An error reply carries no payload, only the tag and the error bit.
    EXPECT_TRUE(early.payload.empty());
    EXPECT_EQ(m_link->ErrorQuery(), link::kErrCoreAccessTimeout);

    // Unknown command: code 13, kept across queries; the next good command sets it back to 0.
    EXPECT_TRUE(m_link->Transact(Command(0x77)).error);
    EXPECT_EQ(m_link->ErrorQuery(), link::kErrUnimplemented);
    // Querying the error does not reset the code. Only the next good command clears it.
    EXPECT_EQ(m_link->ErrorQuery(), link::kErrUnimplemented) << "the query itself keeps the code";
    ASSERT_FALSE(Configure(link::kTargetKindCortexM).error);
    EXPECT_EQ(m_link->ErrorQuery(), link::kErrOk);

    // A Cortex-M core has no device ID words.
    EXPECT_TRUE(m_link->Transact(Command(link::kCmdReadDeviceId, {0})).error);
    EXPECT_EQ(m_link->ErrorQuery(), link::kErrGetRegister);
}

TEST_P(ProtocolTest, FirmwareInformationFromAFullPacketOfFF) {
    // A packet filled with 0xFF, as long as the link's payload, asks for firmware information.
    // Word 0 of the 24-byte answer is the fw value from the setup.
    std::vector<std::uint8_t> request(m_link->MaxPayload(), 0xFF);
    for (int pass = 0; pass < 2; ++pass) {  // the host asks twice and uses the second answer
        const Reply reply = m_link->Transact(request);
        ASSERT_EQ(reply.result, IoResult::Ok);
        EXPECT_FALSE(reply.error);
        EXPECT_EQ(reply.payload.size(), 24u);
        EXPECT_EQ(reply.Word(0), 7000u);
    }
}

TEST_P(ProtocolTest, TargetCommandsAnswerAsTheHostChecksThem) {
    // The 12 bytes written through the control socket are read back below as the first bytes of
    // display memory.
    ASSERT_EQ(m_sim->Control("lcd 0 0102030405060708090A0B0C"), "ok\n");

    const Reply config = Configure(link::kTargetKindCortexM);
    EXPECT_EQ(config.payload.at(0), 0xA2);
    ASSERT_GE(config.payload.size(), 12u);
    EXPECT_EQ(config.Word(2) & 0xFFFF, 3300u);
    // Bit 16 of the same word reports whether the target is powered.
    EXPECT_EQ(config.Word(2) >> 16 & 1, 1u) << "target powered";

    struct Case {
        const char* name;
        std::vector<std::uint8_t> command;
        std::uint32_t firstByte;
    };
    // Each entry pairs a command with the first reply byte that the host checks for it.
    const std::vector<Case> echoes = {
        {"alive", Command(link::kCmdIsTargetAlive, {0}), 0x00},
        {"stop", Command(link::kCmdMcuStopRun), 0xD2},
        {"free run", Command(link::kCmdMcuFreeRun), 0xD3},
        {"reset", Command(link::kCmdMcuReset, {5, 0, 0}), 0xE2},
        {"restore reset", Command(link::kCmdMcuReset, {5, 4, 0}), 0xE2},
        {"write block", Command(link::kCmdWriteBlock, {0x20000100, 4, 0x44332211}), 0xBC},
    };
    for (const Case& c : echoes) {
        const Reply reply = m_link->Transact(c.command);
        ASSERT_EQ(reply.result, IoResult::Ok) << c.name;
        EXPECT_FALSE(reply.error) << c.name;
        ASSERT_FALSE(reply.payload.empty()) << c.name;
        EXPECT_EQ(reply.payload[0], c.firstByte) << c.name;
    }

    // 0xB9 batch reads: CPUID (part C20), the chip word at the base, the probe word.
    const Reply words = m_link->Transact(BatchCommand(
        link::kCmdTargetBatch, {{link::kCpuIdAddress, 0, 0xFFFFFFFF},
                                {link::kSysBaseLow, 0, 0xFFFFFFFF},
                                {link::kProbeLowAddress, 0, 0xFFFFFFFF}}));
    // Each batch item answers with two words, so three items give 24 bytes. The checks read the
    // second word of each pair.
    ASSERT_EQ(words.payload.size(), 24u);
    // Bits 4 to 15 of the CPUID word hold the part number.
    EXPECT_EQ((words.Word(1) >> 4) & 0xFFF, link::kPartCortexM0);
    EXPECT_EQ(words.Word(3), 0x00C0FFEEu);
    EXPECT_EQ(words.Word(5), link::kProbeLowValue);

    // 0xB7 returns exactly the requested bytes: the display memory, and the block written above.
    const Reply lcd = m_link->Transact(
        Command(link::kCmdReadBlock, {link::kSysBaseLow + link::kLcdMemoryOffset, 48}));
    ASSERT_EQ(lcd.payload.size(), 48u);
    EXPECT_EQ(lcd.payload[0], 0x01);
    EXPECT_EQ(lcd.payload[11], 0x0C);
    // Display memory past the 12 written bytes reads as zero.
    EXPECT_EQ(lcd.payload[12], 0x00);
    const Reply block = m_link->Transact(Command(link::kCmdReadBlock, {0x20000100, 4}));
    EXPECT_EQ(block.Word(0), 0x44332211u);

    // A masked batch write keeps the masked bits and reports (after, before).
    const Reply masked = m_link->Transact(
        BatchCommand(link::kCmdTargetBatch, {{0x20000100, 0x000000AA, 0xFFFFFF00}}));
    // A mask of 0xFFFFFF00 keeps the top three bytes of 0x44332211 and takes the low byte from the
    // value. The result, 0x443322AA, comes first, then the word as it was before the write.
    EXPECT_EQ(masked.Word(0), 0x443322AAu);
    EXPECT_EQ(masked.Word(1), 0x44332211u);
}

TEST_P(ProtocolTest, StreamedWriteAnswersOncePerSegmentWithTheLastPacketsTag) {
    ASSERT_FALSE(Configure(link::kTargetKindCortexM).error);
    // Sizes as the host cuts them: read chunk R, write chunk W = R - 12, continuation W + 8.
    const unsigned readChunk = m_link->MaxPayload() & 0xFFFC;
    const unsigned first = readChunk - 12;
    const unsigned next = first + 8;
    const std::uint32_t address = 0x20000200;
    const std::uint32_t length = first + next + 5;  // three packets, the last one short
    std::vector<std::uint8_t> data(length);
    for (std::uint32_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);

    std::vector<std::uint8_t> packet = Command(link::kCmdStreamWrite, {address, length});
    // The first packet carries the address and full length, the first W data bytes, and then
    // sequence byte 0.
    packet.insert(packet.end(), data.begin(), data.begin() + first);
    packet.push_back(0);
    std::uint8_t tag = 10;
    ASSERT_EQ(m_link->Send(packet, tag), IoResult::Ok);
    // No reply may arrive while the segment is incomplete.
    EXPECT_EQ(m_link->Receive(100).result, IoResult::Timeout) << "no reply within a segment";
    std::uint32_t sent = first;
    // Each continuation packet carries up to W + 8 bytes, then a sequence byte counting up from 1,
    // and it is sent with the next tag.
    for (std::uint8_t sequence = 1; sent < length; ++sequence) {
        const std::uint32_t n = std::min<std::uint32_t>(next, length - sent);
        packet = Command(link::kCmdStreamWrite);
        packet.insert(packet.end(), data.begin() + sent, data.begin() + sent + n);
        packet.push_back(sequence);
        ASSERT_EQ(m_link->Send(packet, ++tag), IoResult::Ok);
        sent += n;
    }
    const Reply reply = m_link->Receive(2000);
    ASSERT_EQ(reply.result, IoResult::Ok);
    // The single reply carries the tag of the last packet in the segment.
    EXPECT_EQ(reply.tag, tag);
    EXPECT_FALSE(reply.error);
    EXPECT_EQ(reply.payload.at(0), 0xB4);
    EXPECT_EQ(m_link->Receive(100).result, IoResult::Timeout) << "exactly one reply";

    // The packets above went out through Send, so the counter is set to the last tag used before
    // transactions resume.
    m_link->SetTag(tag);
    std::vector<std::uint8_t> readBack;
    // Reading back in R-sized pieces keeps each reply within one packet.
    for (std::uint32_t at = 0; at < length; at += readChunk) {
        const std::uint32_t n = std::min<std::uint32_t>(readChunk, length - at);
        const Reply chunk = m_link->Transact(Command(link::kCmdReadBlock, {address + at, n}));
        readBack.insert(readBack.end(), chunk.payload.begin(), chunk.payload.end());
    }
    EXPECT_EQ(readBack, data);
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, ProtocolTest,
    ::testing::Values(InterfaceCase{"Gen1Hid", "pid=0x5200", "MI_03", 64},
                      InterfaceCase{"Gen1WinUsb", "pid=0x5200", "MI_00", 512},
                      InterfaceCase{"Gen1HidOnly", "pid=0x2004", "MI_03", 64},
                      InterfaceCase{"Gen0Hid", "pid=0x511B", "MI_00", 64},
                      InterfaceCase{"Gen0AltVendorHid", "vid=0x051A,pid=0x511B", "MI_00", 64},
                      InterfaceCase{"Gen0Bulk", "pid=0x511C", "MI_00", 64},
                      InterfaceCase{"Gen0BulkProductHid", "pid=0x511C", "MI_01", 64},
                      InterfaceCase{"Gen0WinUsb", "pid=0x511C,pipe=winusb", "MI_00", 64}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ProtocolFirmware, OldFirmwareHasNoStreamedWrite) {
    RunningSim sim({"pid=0x5200,board=m0,fw=6711"});
    ASSERT_TRUE(sim.Started());
    auto link = sim.Link(0, "MI_03");
    ASSERT_NE(link, nullptr);
    link->Transact(Command(link::kCmdSetConnectConfig, {1000, link::kTargetKindCortexM, 3300, 1, 0}));
    std::vector<std::uint8_t> packet = Command(link::kCmdStreamWrite, {0x20000000, 1, 0x5A});
    // The packet is cut to 13 bytes and its last two bytes are set by hand, giving one data byte
    // and sequence 0.
    packet.resize(13);  // address, length, one data byte, sequence 0
    packet[12] = 0;
    packet[11] = 0x5A;
    const Reply reply = link->Transact(packet);
    // With fw=6711, the same streamed write that newer firmware accepts is answered as an
    // unimplemented command.
    EXPECT_TRUE(reply.error);
    EXPECT_EQ(link->ErrorQuery(), link::kErrUnimplemented);
}

TEST(ProtocolFirmware, BothInterfacesOfOneAdapterReachTheSameFirmware) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto winusb = sim.Link(0, "MI_00");
    auto hid = sim.Link(0, "MI_03");
    ASSERT_TRUE(winusb && hid);
    // The unknown command sent on WinUSB sets the error code that the HID query then returns, so
    // both interfaces share one error state.
    EXPECT_TRUE(winusb->Transact(Command(0x77)).error);
    EXPECT_EQ(hid->ErrorQuery(), link::kErrUnimplemented);
    // Both commands are counted for adapter 0, whichever interface they arrived on.
    EXPECT_EQ(sim.Control("count? 0"), "2\nok\n");
}

}  // namespace
}  // namespace zel::testing
