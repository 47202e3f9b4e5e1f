// Injected faults behave as named, and malformed or truncated packets never take the simulator
// down: it answers with the error bit, or not at all.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "link/adapter_errors.h"
#include "link/commands.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

using platform::IoResult;

// Each parameter is one adapter SETUP string; SetUp starts a simulator with just that adapter and
// opens a link to adapter 0, so every fault is set and checked on adapter 0.
class FaultTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_sim = std::make_unique<RunningSim>(std::initializer_list<std::string>{GetParam()});
        ASSERT_TRUE(m_sim->Started());
        // Generation 1 adapters are reached on MI_03 and the others on MI_00, so one fixture
        // serves both framings.
        m_link = m_sim->Link(0, m_sim->Config(0).generation == 1 ? "MI_03" : "MI_00");
        ASSERT_NE(m_link, nullptr);
    }
    // Adapter 0's count comes back as a number line followed by "ok". NoReply shows it counts
    // commands the adapter took even when it never answered them.
    std::string Count() { return m_sim->Control("count? 0"); }
    // The alive command with argument 0 is built once per test and reused as the probe that every
    // fault acts on.
    const std::vector<std::uint8_t> kAlive = Command(link::kCmdIsTargetAlive, {0});

    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<TestLink> m_link;
};

TEST_P(FaultTest, NoReplyTakesCommandsAndAnswersNone) {
    ASSERT_EQ(m_sim->Control("fault 0 noreply"), "ok\n");
    // Under noreply, each transaction must end in Timeout after its 200 ms wait rather than fail
    // or hang.
    EXPECT_EQ(m_link->Transact(kAlive, 200).result, IoResult::Timeout);
    EXPECT_EQ(m_link->Transact(kAlive, 200).result, IoResult::Timeout);
    // Two commands counted with no replies proves the simulator took both commands and only held
    // back the answers.
    EXPECT_EQ(Count(), "2\nok\n");
    // Setting the fault back to none must restore normal replies on the same link.
    ASSERT_EQ(m_sim->Control("fault 0 none"), "ok\n");
    EXPECT_EQ(m_link->Transact(kAlive).result, IoResult::Ok);
}

TEST_P(FaultTest, StaleSendsOlderTagsFirst) {
    ASSERT_EQ(m_sim->Control("fault 0 stale 3"), "ok\n");
    // The tag counter is set to 1, so the command goes out with tag 2, which is the tag the real
    // reply must carry.
    m_link->SetTag(1);  // the stale tags wrap below 0 to 127, 126
    const Reply reply = m_link->Transact(kAlive);
    ASSERT_EQ(reply.result, IoResult::Ok);
    EXPECT_EQ(reply.tag, 2);
    // The link skips and counts packets whose tag is not the awaited one. All three stale packets
    // must arrive before the real reply.
    EXPECT_EQ(m_link->staleSeen, 3u);
    std::vector<int> tags;
    // Sent with tag 9 and read raw, the stale packets show their tags: the three tags just below
    // the command's, oldest first, then the reply tagged 9.
    m_link->Send(kAlive, 9);
    for (int i = 0; i < 4; ++i) tags.push_back(m_link->Receive(2000).tag);
    EXPECT_EQ(tags, (std::vector<int>{6, 7, 8, 9}));

    // More stale packets than there are other tags: the reply's own tag never appears early.
    // (A HID handle keeps only the newest reports of a burst, as a real one does.)
    ASSERT_EQ(m_sim->Control("fault 0 stale 300"), "ok\n");
    // The counter is reset so that the bounds below count only this transaction's stale packets.
    m_link->staleSeen = 0;
    EXPECT_EQ(m_link->Transact(kAlive).result, IoResult::Ok);
    // There are 127 other tags but 300 stale packets, and a HID handle may drop part of the burst.
    // So the test only requires some stale packets and no more than were sent.
    EXPECT_GT(m_link->staleSeen, 0u);
    EXPECT_LE(m_link->staleSeen, 300u);
}

// Under the error fault, a well-formed reply still arrives and echoes its command's tag, but it
// carries the error bit. The next error query returns the injected code.
TEST_P(FaultTest, ErrorFailsEveryCommandAndTheQueryAnswersTheCode) {
    ASSERT_EQ(m_sim->Control("fault 0 error 9"), "ok\n");
    const Reply reply = m_link->Transact(kAlive);
    ASSERT_EQ(reply.result, IoResult::Ok);
    EXPECT_TRUE(reply.error);
    EXPECT_EQ(reply.tag, m_link->LastTag());
    EXPECT_EQ(m_link->ErrorQuery(), 9u);
    ASSERT_EQ(m_sim->Control("fault 0 error 200"), "ok\n");
    EXPECT_TRUE(m_link->Transact(kAlive).error);
    // The code 200 is arbitrary. It checks that the query returns the injected number as it is,
    // not only codes that have a text.
    EXPECT_EQ(m_link->ErrorQuery(), 200u) << "codes without a text pass through too";
}

TEST_P(FaultTest, SlowDelaysEveryReply) {
    ASSERT_EQ(m_sim->Control("fault 0 slow 400"), "ok\n");
    // The clock starts before Send, so the 400 ms bound covers the whole path from command to
    // reply.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(m_link->Send(kAlive, 5), IoResult::Ok);
    // A 100 ms receive must time out, showing that the reply is really held back, not just late by
    // chance.
    EXPECT_EQ(m_link->Receive(100).result, IoResult::Timeout);
    const Reply reply = m_link->Receive(5000);
    ASSERT_EQ(reply.result, IoResult::Ok);
    EXPECT_EQ(reply.tag, 5);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
}

TEST_P(FaultTest, ShortCutsRepliesBelowTheirLengthField) {
    // The header is 3 bytes for generation 1 and 2 bytes otherwise. A cut reply of 8 payload bytes
    // is therefore 11 or 10 bytes on the wire.
    const unsigned header = m_sim->Config(0).generation == 1 ? 3 : 2;
    ASSERT_EQ(m_sim->Control("fault 0 short"), "ok\n");
    const Reply half = m_link->Transact(kAlive);  // a 16-byte payload
    ASSERT_EQ(half.result, IoResult::Ok);
    // The default short fault keeps half of the 16-byte payload, so the packet holds the header
    // plus 8 bytes while its length field still says 16.
    EXPECT_EQ(half.packetBytes, header + 8);
    EXPECT_EQ(half.payload.size(), 8u) << "the length field says 16";
    // With "short 1", the reply is cut to a single byte, the tag, so no payload is left to decode.
    ASSERT_EQ(m_sim->Control("fault 0 short 1"), "ok\n");
    const Reply tagOnly = m_link->Transact(kAlive);
    EXPECT_EQ(tagOnly.packetBytes, 1u);
    EXPECT_TRUE(tagOnly.payload.empty());
}

// timing=fs: a full-speed adapter's 1 ms frames each way. Every reply comes at least one frame
// after its command (the command waits for its frame, the reply for the next); replies keep the
// order of the commands; a slow fault comes on top.
TEST(FullSpeedTiming, RepliesComeOnTheFrameAfterTheCommand) {
    RunningSim sim({"pid=0x5200,board=m0,timing=fs"});
    ASSERT_TRUE(sim.Started());
    auto link = sim.Link(0, "MI_03");
    ASSERT_NE(link, nullptr);
    const std::vector<std::uint8_t> alive = Command(link::kCmdIsTargetAlive, {0});
    // Twenty round trips are timed one by one, each expected to take at least one 1 ms frame.
    for (int i = 0; i < 20; ++i) {
        const auto started = std::chrono::steady_clock::now();
        const Reply reply = link->Transact(alive);
        ASSERT_EQ(reply.result, IoResult::Ok);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::microseconds(1000)) << "round trip " << i;
    }
    // Three commands are sent back to back before any reply is read, so the replies must come back
    // in the order of their tags 1, 2, 3.
    for (std::uint8_t tag = 1; tag <= 3; ++tag) ASSERT_EQ(link->Send(alive, tag), IoResult::Ok);
    for (std::uint8_t tag = 1; tag <= 3; ++tag) EXPECT_EQ(link->Receive(1000).tag, tag);

    ASSERT_EQ(sim.Control("fault 0 slow 50"), "ok\n");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(link->Transact(alive).result, IoResult::Ok);
    // The 50 ms slow delay comes on top of at least one frame, so the bound is 51 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(51));
}

// The name function maps index 0 to Gen1 and index 1 to Gen0, so it depends on the order of the
// two values.
INSTANTIATE_TEST_SUITE_P(Framings, FaultTest,
                         ::testing::Values("pid=0x5202,board=m0", "pid=0x511B,board=m0"),
                         [](const auto& param) {
                             return std::string(param.index == 0 ? "Gen1" : "Gen0");
                         });

// Two groups of cases run here. Silent transfers are framed wrongly and get no reply at all.
// Refused packets are framed correctly, and their bad content is answered with the error bit and a
// specific error code.
TEST(MalformedPackets, AnsweredWithTheErrorBitOrNotAtAll) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto hid = sim.Link(0, "MI_03");
    auto winusb = sim.Link(0, "MI_00");
    ASSERT_TRUE(hid && winusb);

    struct Silent {
        const char* name;
        TestLink* link;
        std::vector<std::uint8_t> transfer;
    };
    // A HID transfer of 65 bytes with report ID 0 is the well-formed shape, as the overlong-length
    // packet below shows. The 66-byte and 10-byte reports, and a 65-byte report with ID 1, each
    // differ from it in exactly one way.
    std::vector<std::uint8_t> longReport(66, 0), shortReport(10, 0), otherId(65, 0);
    otherId[0] = 1;
    for (const Silent& c : {Silent{"HID report too long", hid.get(), longReport},
                            Silent{"HID report too short", hid.get(), shortReport},
                            Silent{"HID report ID 1", hid.get(), otherId},
                            Silent{"packet shorter than its header", winusb.get(), {0x05, 0x00}},
                            Silent{"packet longer than the pipe", winusb.get(), std::vector<std::uint8_t>(600, 0)}}) {
        // SendRaw passes the bytes without the link's framing, and a 150 ms receive must then time
        // out.
        EXPECT_EQ(c.link->SendRaw(c.transfer), IoResult::Ok) << c.name;
        EXPECT_EQ(c.link->Receive(150).result, IoResult::Timeout) << c.name;
    }

    struct Refused {
        const char* name;
        std::vector<std::uint8_t> payload;
        std::uint32_t code;
    };
    std::vector<std::uint8_t> bigBatch = BatchCommand(link::kCmdTargetBatch, {{0, 0, 0}});
    // Byte 4 of a batch holds its item count. Here it announces 200 items while only one is
    // present.
    bigBatch[4] = 200;  // 200 items announced, one present
    std::vector<std::uint8_t> tooManyItems = BatchCommand(link::kCmdSelfAccess, {});
    tooManyItems[4] = 40;  // 40 pairs do not fit one 64-byte reply
    // Each batch item takes 12 bytes after an 8-byte head, so 40 items need 488 bytes. That fits
    // the 512-byte WinUSB packet but not a 64-byte one.
    tooManyItems.resize(8 + 40 * 12);
    // The write announces 1000 bytes but carries only one word of data.
    std::vector<std::uint8_t> writeTooLong = Command(link::kCmdWriteBlock, {0x20000000, 1000, 0});
    for (const Refused& c : {Refused{"code cut short", {0xF0, 0x00}, link::kErrReadUsb},
                             Refused{"reset without its arguments", Command(link::kCmdMcuReset, {5}), link::kErrReadUsb},
                             Refused{"batch announcing more items than it holds", bigBatch, link::kErrReadUsb},
                             Refused{"write block longer than its data", writeTooLong, link::kErrReadUsb},
                             Refused{"read block larger than a reply", Command(link::kCmdReadBlock, {0, 0xFFFFFFFF}), link::kErrGetRegister},
                             Refused{"streamed write continuing nothing", Command(link::kCmdStreamWrite, {0x00000002}), link::kErrReadUsb}}) {
        // The batch case that announces too many items goes to the WinUSB link, and every other
        // case goes to the HID link.
        TestLink& target = c.name == std::string("batch announcing more items than it holds") ? *winusb : *hid;
        // The connection is configured first. Without it, a target command is refused with the
        // core-timeout code, as ErrorBitAndErrorQuery shows, which would hide the code each case
        // expects.
        target.Transact(Command(link::kCmdSetConnectConfig, {1000, link::kTargetKindCortexM, 3300, 1, 0}));
        const Reply reply = target.Transact(c.payload);
        ASSERT_EQ(reply.result, IoResult::Ok) << c.name;
        EXPECT_TRUE(reply.error) << c.name;
        EXPECT_EQ(target.ErrorQuery(), c.code) << c.name;
    }
    // Only winusb's 512-byte packet can hold 40 items; their 320-byte reply still fits there.
    EXPECT_FALSE(winusb->Transact(tooManyItems).error);

    // A length field that runs past the packet.
    std::vector<std::uint8_t> packet(65, 0);
    // Byte 0 is report ID 0 and byte 1 is the tag 0x22. Bytes 2 and 3 form a length field of
    // 0xFFFF, far more than a 64-byte packet holds.
    packet[1] = 0x22;
    packet[2] = 0xFF;
    packet[3] = 0xFF;
    ASSERT_EQ(hid->SendRaw(packet), IoResult::Ok);
    const Reply overlong = hid->Receive(2000);
    EXPECT_EQ(overlong.tag, 0x22);
    EXPECT_TRUE(overlong.error);
    // SendRaw bypasses the link's tag counter. Setting the counter to 0x22 makes the error query
    // continue from the raw packet's tag.
    hid->SetTag(0x22);
    EXPECT_EQ(hid->ErrorQuery(), link::kErrReadUsb);
}

TEST(MalformedPackets, RandomBytesNeverStopTheSimulator) {
    // Two adapters with different boards and products are started, so the random traffic reaches
    // both framings at once.
    RunningSim sim({"pid=0x5200,board=8051", "pid=0x511C,board=m23"});
    ASSERT_TRUE(sim.Started());
    std::vector<std::unique_ptr<TestLink>> links;
    // Four links are opened: two interfaces on each adapter.
    for (const auto& [adapter, tag] : {std::pair{0, "MI_00"}, std::pair{0, "MI_03"},
                                       std::pair{1, "MI_00"}, std::pair{1, "MI_01"}}) {
        links.push_back(sim.Link(static_cast<std::size_t>(adapter), tag));
        ASSERT_NE(links.back(), nullptr);
    }
    // The seed is fixed, so a failing run sends the same traffic again when repeated.
    std::mt19937 random(20240613);
    // The list mixes command codes used elsewhere in these tests with two codes that match no
    // command, to reach both decoding and rejection paths.
    const std::uint32_t codes[] = {0xA2, 0xA3, 0xB4, 0xB7, 0xB9, 0xBC, 0xD2, 0xD3,
                                   0xE2, 0xF0, 0xFB, 0xFC, 0xFFFFFFFF, 0x12345678};
    for (int i = 0; i < 3000; ++i) {
        TestLink& target = *links[random() % links.size()];
        // The payload length runs from 0 through the link's full payload size inclusive, so empty
        // and full packets both occur.
        std::vector<std::uint8_t> payload(random() % (target.MaxPayload() + 1));
        for (auto& byte : payload) byte = static_cast<std::uint8_t>(random());
        // Three in four payloads of at least 4 bytes get a known code in their first 4 bytes,
        // lowest byte first. For example, 0xB9 becomes B9 00 00 00, and the remaining fields stay
        // random.
        if (payload.size() >= 4 && random() % 4 != 0) {  // mostly real codes with random fields
            const std::uint32_t code = codes[random() % std::size(codes)];
            for (unsigned b = 0; b < 4; ++b) payload[b] = static_cast<std::uint8_t>(code >> (8 * b));
        }
        // One round in eight sends up to 69 unframed random bytes in place of a framed packet.
        if (random() % 8 == 0) {
            std::vector<std::uint8_t> raw(random() % 70);
            for (auto& byte : raw) byte = static_cast<std::uint8_t>(random());
            target.SendRaw(raw);
        } else {
            // The tag is masked to 7 bits, 0 to 127, the range that tags wrap in.
            target.Send(payload, static_cast<std::uint8_t>(random() & 0x7F));
        }
        // Replies are drained with a zero wait, so answers from earlier rounds never pile up on
        // the link.
        while (target.Receive(0).result == IoResult::Ok) {
        }
    }
    for (auto& target : links) {
        // After the storm, each link's tag is set to 3. An error query must then come back tagged
        // 4, proving that every interface still answers in step.
        target->SetTag(3);
        const Reply reply = target->Transact(Command(link::kCmdErrorQuery));
        EXPECT_EQ(reply.result, IoResult::Ok) << "still answering";
        EXPECT_EQ(reply.tag, 4);
    }
    // The control socket must still answer a list with "ok", so the simulator as a whole survived,
    // not just its links.
    EXPECT_NE(sim.Control("list").find("ok\n"), std::string::npos);
}

}  // namespace
}  // namespace zel::testing
