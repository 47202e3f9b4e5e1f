// The command layer on the wire, against the scripted exchange: exact request bytes, reply checks
// and their texts, the reset hooks, the two write paths by firmware, and the adapter flash's
// bounded unlock and best-effort release.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

#include "ice/command_call.h"
#include "ice/flash_ice.h"
#include "ice/support/scripted_adapter.h"
#include "ice/support/session_fixture.h"
#include "link/adapter_mcu_map.h"
#include "link/commands.h"

namespace zel::testing {
namespace {

// All ones in an item's third field marks a read, as in the twenty-byte request traced below and
// in ReadOf.
constexpr std::uint32_t kRead = 0xFFFFFFFF;
// The whole McuStopRun request is the bare 0xD2 code. The check cases also reuse it in their
// wrong-reply cases.
const Bytes kStopRun = Command(0xD2);

using CommandPacketTest = ScriptedAdapterTest;

// The request is the 0xB9 code as a little-endian word, a header word 0x0000FF01, then the one
// item: address 0xE000ED00 as 00 ED 00 E0, value 0 and all-ones mask. That is 4 + 4 + 12 = 20
// bytes. The reply pair {0x11111111, 0x410CC200} shows ReadWord returning the pair's second word,
// not its first.
TEST_F(CommandPacketTest, ReadWordSendsExactlyTwentyBytesAndTakesTheSecondValue) {
    CZelICE& session = Open(1);
    Expect({0xB9, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00,   // one item, second values wanted
            0x00, 0xED, 0x00, 0xE0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
           Pairs({{0x11111111, 0x410CC200}}));
    EXPECT_EQ(session.ReadWord(0xE000ED00, true), 0x410CC200u);
}

// ---- The connection configuration ------------------------------------------------------------

struct ConnectCase {
    // Used only as the generated test-name suffix, so each value must be a valid identifier.
    const char* name;
    int generation;
    std::uint32_t kind;   // set on the session, sent by the short form
    std::uint32_t clock;  // asked for
    // The clock word the request must carry. It is compared against `clock` to show the rounding,
    // or its absence, for each kind and generation.
    std::uint32_t sent;
};

class ConnectConfigTest : public ScriptedAdapterTest, public ::testing::WithParamInterface<ConnectCase> {};

// The reply words split into 16-bit halves. 0x13880CE4 gives levels 3300 (0x0CE4) and 5000
// (0x1388). 0x00010CE4 gives the third level 3300 and `powered` 1 from its upper half. The packed
// level argument 0x10000|3300 appears in the request as the two words 3300 and 1.
TEST_P(ConnectConfigTest, SendsTheRoundedClockTheSessionsKindAndLevel) {
    const ConnectCase& c = GetParam();
    CZelICE& session = Open(c.generation);
    session.SetTargetKind(c.kind);
    Expect(Command(0xA2, {c.sent, c.kind, 3300, 1, 0}), Command(0xA2, {0x13880CE4, 0x00010CE4, 0}));
    std::array<std::uint16_t, 3> levels{};
    std::uint8_t powered = 0;
    EXPECT_TRUE(session.SetConnectConfig(c.clock, 0x10000 | 3300, 7, levels.data(), &powered));
    EXPECT_EQ(levels, (std::array<std::uint16_t, 3>{3300, 5000, 3300}));
    EXPECT_EQ(powered, 1);
}

// A Cortex-kind (0x400) request of 1024 goes out as 1000 on both generations, 50000 as 38000, and
// 1 as 100 on generation 0. The 0x800 kind passes 1 through unchanged on both.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ConnectConfigTest,
    ::testing::Values(ConnectCase{"cortex_1024_gen1", 1, 0x400, 1024, 1000},
                      ConnectCase{"cortex_1024_gen0", 0, 0x400, 1024, 1000},
                      ConnectCase{"c8051_1_unchanged_gen1", 1, 0x800, 1, 1},
                      ConnectCase{"c8051_1_unchanged_gen0", 0, 0x800, 1, 1},
                      ConnectCase{"cortex_1_gen0", 0, 0x400, 1, 100},
                      ConnectCase{"cortex_50000_gen1", 1, 0x400, 50000, 38000}),
    [](const auto& param) { return std::string(param.param.name); });

// Uses the long form, which takes the kind, level and reply check explicitly. The three exchanges
// run back to back on one session, so each Expect must match the next call's request exactly.
TEST_F(CommandPacketTest, AConnectionConfigurationReplyIsJudgedOnlyByItsResult) {
    CZelICE& session = Open(1);
    std::array<std::uint16_t, 3> levels{9, 9, 9};
    std::uint8_t powered = 9;
    // Another code: false, nothing filled, no exception.
    Expect(Command(0xA2, {1000, 0x400, 3300, 0, 5}), Command(0xA3, {1, 2, 3}));
    EXPECT_FALSE(session.SetConnectConfig(1000, 0x400, 3300, 0, levels.data(), 5, true, &powered));
    // Fewer than 12 bytes: true, outputs left alone.
    Expect(Command(0xA2, {1000, 0x400, 3300, 1, 0}), {0xA2, 0, 0, 0, 1, 2, 3, 4});
    EXPECT_TRUE(session.SetConnectConfig(1000, 0x400, 3300, 1, levels.data(), 0, true, &powered));
    EXPECT_EQ(levels, (std::array<std::uint16_t, 3>{9, 9, 9}));
    EXPECT_EQ(powered, 9);
    // Without the check any reply will do.
    Expect(Command(0xA2, {1000, 0x400, 3300, 1, 0}), {0x00});
    // Null output pointers are accepted here, because an unchecked reply never reaches the code
    // that fills them.
    EXPECT_TRUE(session.SetConnectConfig(1000, 0x400, 3300, 1, nullptr, 0, false, nullptr));
}

// ---- Liveness ---------------------------------------------------------------------------------

TEST_F(CommandPacketTest, TheTargetIsAliveOnlyWhenTheReplyStartsWithZero) {
    // The probe is the 0xF0 code with one zero word. Every exchange below must be scripted in
    // order, including the retried probe and the 0xFC query sent after a failed exchange.
    CZelICE& session = Open(1);
    const Bytes alive = Command(0xF0, {0});
    Expect(alive, Command(0, {0, 0, 0}));
    EXPECT_TRUE(session.IsTargetAlive());
    Expect(alive, Command(0xF0, {0, 0, 0}));  // the code itself: the target does not answer
    Expect(alive, Command(0xF0, {0, 0, 0}));  // asked twice
    EXPECT_FALSE(session.IsTargetAlive());
    Expect(alive, Command(0xF0, {0, 0, 0}), /*error=*/true);  // a failed attempt...
    // The query that follows an exchange error. Its answer is consumed before the probe is sent
    // again.
    Expect(Command(0xFC), Command(6));
    Expect(alive, Command(0, {0, 0, 0}));  // ...then the second one answers
    EXPECT_TRUE(session.IsTargetAlive());
}

// Runs on a generation-0 adapter. It shows that a timed-out read tears the session down rather
// than only reporting false.
TEST_F(CommandPacketTest, AVanishedAdapterIsNotAliveAndNothingIsSentWithoutOne) {
    CZelICE& session = Open(0);
    ExpectUnanswered(Command(0xF0, {0}));  // read times out: the adapters are closed
    EXPECT_FALSE(session.IsTargetAlive());
    EXPECT_FALSE(session.IsOpen());
    // No exchange is scripted for this call, so the check also proves the closed session writes
    // nothing.
    EXPECT_FALSE(session.IsTargetAlive()) << "nothing open: nothing sent";
}

// ---- Replies that fail their check ------------------------------------------------------------

struct CheckCase {
    const char* name;
    Bytes command;
    Bytes reply;
    // Wraps each command so that void calls can return 0 and share the single `result` comparison.
    std::function<std::uint32_t(CZelICE&)> call;
    const char* message;  // "" when the reply passes
    std::uint32_t result;
};

class ReplyCheckTest : public ScriptedAdapterTest, public ::testing::WithParamInterface<CheckCase> {};

// ErrorOf yields the thrown message, or an empty string when the call returns normally. So one
// case table covers both passing and failing replies.
TEST_P(ReplyCheckTest, EachCommandChecksItsReplyWithItsOwnText) {
    const CheckCase& c = GetParam();
    CZelICE& session = Open(1);
    Expect(c.command, c.reply);
    std::uint32_t result = 0;
    EXPECT_EQ(ErrorOf([&] { result = c.call(session); }), c.message);
    if (std::string(c.message).empty()) {
        EXPECT_EQ(result, c.result);
    }
    EXPECT_TRUE(session.IsOpen()) << "a wrong reply leaves the adapter open";
}

// Device ID and stop-run replies must echo their request's code, and an empty reply fails too. A
// 4-byte block read of 1,2,3,4 yields 0x04030201 little-endian. The 14-byte write-block request is
// code, address 0x20000010, length 2 and the two data bytes.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyCheckTest,
    ::testing::Values(
        CheckCase{"device_id", Command(0xA3, {0x200}), Command(0xA3, {0x5A5A}),
                  [](CZelICE& s) { return s.ReadDeviceID(0x200); }, "", 0x5A5A},
        CheckCase{"device_id_wrong", Command(0xA3, {0}), Command(0xA2, {0x5A5A}),
                  [](CZelICE& s) { return s.ReadDeviceID(0); }, "ICE: Device ID not found!", 0},
        CheckCase{"stop_run", kStopRun, Command(0xD2, {0xCAFE}), [](CZelICE& s) { return s.McuStopRun(); }, "",
                  0xCAFE},
        CheckCase{"stop_run_wrong", kStopRun, Command(0xD3), [](CZelICE& s) { return s.McuStopRun(); },
                  "ICE: protocol error - MCU_Stop_Run!", 0},
        CheckCase{"stop_run_empty", kStopRun, {}, [](CZelICE& s) { return s.McuStopRun(); },
                  "ICE: protocol error - MCU_Stop_Run!", 0},
        CheckCase{"free_run", Command(0xD3), Command(0xD3),
                  [](CZelICE& s) {
                      s.McuFreeRun();
                      return 0u;
                  },
                  "", 0},
        CheckCase{"free_run_wrong", Command(0xD3), Command(0xD2),
                  [](CZelICE& s) {
                      s.McuFreeRun();
                      return 0u;
                  },
                  "ICE: protocol error - MCU_Free_Run!", 0},
        CheckCase{"reset_wrong", Command(0xE2, {5, 0, 0}), Command(0xE3),
                  [](CZelICE& s) {
                      s.McuReset(5, 0, 0);
                      return 0u;
                  },
                  "ICE: protocol error - MCU_RESET!", 0},
        CheckCase{"read_block", Command(0xB7, {0x20000000, 4}), {1, 2, 3, 4},
                  [](CZelICE& s) {
                      std::array<std::uint8_t, 4> bytes{};
                      // Returns 0 unless ReadBlock reports all 4 bytes, so a short count cannot
                      // pass as the expected word.
                      return s.ReadBlock(0x20000000, 4, bytes.data(), true) == 4 ? link::LoadU32(bytes, 0) : 0u;
                  },
                  "", 0x04030201},
        CheckCase{"write_block_reply_not_examined", Bytes{0xBC, 0, 0, 0, 0x10, 0, 0, 0x20, 2, 0, 0, 0, 0xAB, 0xCD},
                  {0x77},
                  [](CZelICE& s) {
                      const std::uint8_t data[] = {0xAB, 0xCD};
                      // The one-byte reply 0x77 is never inspected, and the call still returns 1.
                      return s.WriteBlock(0x20000010, 2, data, true);
                  },
                  "", 1}),
    [](const auto& param) { return std::string(param.param.name); });

// The write chunk is 48 bytes, so 49 is the smallest block refused. The empty Written() log shows
// the check happens before any packet is built and sent.
TEST_F(CommandPacketTest, ABlockLongerThanAPacketCarriesIsRefusedBeforeAnythingIsSent) {
    CZelICE& session = Open(1);
    const std::vector<std::uint8_t> data(49);  // W is 48 on 64-byte packets
    EXPECT_EQ(session.GetWriteChunk(), 48u);
    EXPECT_EQ(ErrorOf([&] { session.WriteBlock(0x20000000, 49, data.data(), false); }),
              "ICE: Write_Block buffer overflow!");
    EXPECT_TRUE(m_device->Written().empty());
}

// Only batch-capable codes are accepted. The mask and output pointers are valid, so the
// invalid_argument comes from the command code alone.
TEST_F(CommandPacketTest, ABatchOfAnotherCommandsCodeIsRefusedBeforeAnythingIsSent) {
    CZelICE& session = Open(1);
    const std::uint32_t address = 0x20000000;
    const std::uint32_t mask = link::kBatchReadMask;
    std::uint32_t word = 0;
    // 0xB7 would read the item's address as a block address and its value as a length.
    EXPECT_THROW(session.BatchAccess(link::kCmdReadBlock, 1, &address, nullptr, &mask, nullptr, &word, true),
                 std::invalid_argument);
    EXPECT_TRUE(m_device->Written().empty());
}

// The reply buffer is sized for kMcuFreeRun, while the request is typed for kMcuStopRun.
// CallCommand detects the mismatch and throws logic_error before writing.
TEST_F(CommandPacketTest, ARequestBuiltForAnotherCommandIsNeverSent) {
    CZelICE& session = Open(1);
    std::array<std::uint8_t, link::kMcuFreeRun.replyCapacity> reply{};
    EXPECT_THROW(CallCommand(session, link::kMcuFreeRun, link::Request<link::kMcuStopRun>(), reply), std::logic_error);
    EXPECT_TRUE(m_device->Written().empty());
}

// Three bytes against an 8-byte request become a TransferFailure with the Malformed outcome, not a
// partly filled buffer. The 5-byte batch reply is likewise too short for the pair ReadWord takes
// its value from. Neither case closes the session.
TEST_F(CommandPacketTest, AReadReplyShorterThanAskedIsAFailureNotPartOfTheBuffer) {
    CZelICE& session = Open(1);
    Expect(Command(0xB7, {0x20000000, 8}), {1, 2, 3});
    std::array<std::uint8_t, 8> buffer{};
    const auto shortReply = TransferFailureOf([&] { session.ReadMemory(0x20000000, buffer.data(), 8, true, false); });
    ASSERT_TRUE(shortReply.has_value());
    EXPECT_EQ(shortReply->MessageUtf8(), "ICE read error or time-out.");
    EXPECT_EQ(shortReply->GetOutcome(), TransferOutcome::Malformed);
    Expect(BatchCommand(0xB9, {{0xE000ED00, 0, kRead}}, false, true), {0x00, 0x11, 0x22, 0x33, 0x44});
    EXPECT_EQ(ErrorOf([&] { session.ReadWord(0xE000ED00, false); }), "ICE read error or time-out.");
    EXPECT_TRUE(session.IsOpen()) << "the exchange itself worked";
}

// ---- Resets -----------------------------------------------------------------------------------

// Counts the reset hooks, in order.
class HookedSession : public CZelICE {
public:
    using CZelICE::CZelICE;
    // Both hooks append to `calls`, so the final string records their order as well as their
    // count.
    void BeforeTargetReset() override { calls += "before "; }
    void AfterTargetReset() override { calls += "after "; }
    std::string calls;
};

struct ResetCase {
    const char* name;
    std::uint32_t kind;
    std::uint32_t mode;
    std::uint32_t value;
    bool hooks;
};

class ResetTest : public ScriptedAdapterTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, TheHooksRunAroundTheResetsThatLetTheTargetGo) {
    const ResetCase& c = GetParam();
    // The session is built directly rather than through Open so that it is a HookedSession whose
    // overrides are called. FindAdapters then discovers the scripted HID device added here.
    m_device = &m_hid->Add(HidInfo("/dev/scripted", 0x5202, 3));
    HookedSession session(nullptr, m_hid, std::make_shared<ScriptedBulkBackend>());
    session.FindAdapters(false);
    Expect(Command(0xE2, {c.kind, c.mode, c.value}), Command(0xE2));
    session.McuReset(c.kind, c.mode, c.value);
    EXPECT_EQ(session.calls, c.hooks ? "before after " : "");
}

// Hooks run for kind 5 or 6 with mode 0 and value 0 or 2, and for modes 4 and 3. They do not run
// for mode 5, nor for mode 0 with value 0x101.
INSTANTIATE_TEST_SUITE_P(Modes, ResetTest,
                         ::testing::Values(ResetCase{"halt_5_0_0", 5, 0, 0, true},  // mode 0, value 0
                                           ResetCase{"mode_5_no_hooks", 0, 5, 0, false},
                                           ResetCase{"mode_0_value_1_no_hooks", 0, 0, 0x101, false},
                                           ResetCase{"mode_0_value_2", 6, 0, 2, true},
                                           ResetCase{"restore_5_4_0", 5, 4, 0, true},
                                           ResetCase{"restore_6_3_0", 6, 3, 0, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Mode 4 swallows every failure: a wrong code, an adapter error whose 0xFC query goes unanswered,
// a silent adapter that closes the session, and a call with nothing open. A mode-0 reset with
// nothing open still throws the no-adapter message.
TEST_F(CommandPacketTest, ARestoringResetReturnsWhateverTheAdapterAnswers) {
    CZelICE& session = Open(1);
    Expect(Command(0xE2, {5, 4, 0}), Command(0xD2));  // another code
    EXPECT_EQ(ErrorOf([&] { session.McuReset(5, 4, 0); }), "");
    Expect(Command(0xE2, {5, 4, 0}), {}, /*error=*/true);  // an adapter error, its query unanswered
    ExpectUnanswered(Command(0xFC));
    EXPECT_EQ(ErrorOf([&] { session.McuReset(5, 4, 0); }), "");
    ExpectUnanswered(Command(0xE2, {5, 4, 0}));  // no answer at all: the adapters close
    EXPECT_EQ(ErrorOf([&] { session.McuReset(5, 4, 0); }), "");
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(ErrorOf([&] { session.McuReset(5, 4, 0); }), "") << "nothing open";
    EXPECT_EQ(ErrorOf([&] { session.McuReset(5, 0, 0); }), "There is no Zel-Link connected to a USB port.");
}

// ---- The two write paths ----------------------------------------------------------------------

struct WritePathCase {
    const char* name;
    int generation;
    // A negative value skips the firmware query, leaving the version unknown to the session.
    std::int64_t firmware;  // -1: never asked
    bool streamed;
};

class WritePathTest : public ScriptedAdapterTest, public ::testing::WithParamInterface<WritePathCase> {};

// With firmware 6712 the 0xB4 request carries a trailing packet index 0, 14 bytes in all. With
// 6711 or an unknown version, the 0xBC block request has 13 bytes and no index. The generation
// does not change the choice.
TEST_P(WritePathTest, OneByteTakesOnePacketOfTheFirmwaresKind) {
    const WritePathCase& c = GetParam();
    CZelICE& session = Open(c.generation);
    if (c.firmware >= 0) {
        ExpectFirmwareInfo(static_cast<std::uint32_t>(c.firmware));
        session.GetFirmwareInfo(-1);
    }
    if (c.streamed) {
        Expect({0xB4, 0, 0, 0, 0x34, 0x12, 0, 0x20, 1, 0, 0, 0, 0x5A, 0x00}, Command(0xB4, {1}));  // 14 bytes
    } else {
        Expect({0xBC, 0, 0, 0, 0x34, 0x12, 0, 0x20, 1, 0, 0, 0, 0x5A}, Command(0xBC, {1}));  // 13 bytes
    }
    const std::uint8_t byte = 0x5A;
    session.WriteMemory(0x20001234, &byte, 1, true);
}

INSTANTIATE_TEST_SUITE_P(Firmware, WritePathTest,
                         ::testing::Values(WritePathCase{"gen1_6712_streamed", 1, 6712, true},
                                           WritePathCase{"gen0_6712_streamed", 0, 6712, true},
                                           WritePathCase{"gen1_6711_block", 1, 6711, false},
                                           WritePathCase{"gen0_unknown_block", 0, -1, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The 114 bytes split 48 + 56 + 10. The first packet carries code, address, total length, 48 bytes
// and index 0, which is 12 + 48 + 1 = 61. Later packets carry only the code, their data and the
// next index, 4 + 56 + 1 = 61. Only the last packet is answered, and its reply echoes the total
// 114.
TEST_F(CommandPacketTest, AStreamedSegmentIsNumberedPacketsWithOneReply) {
    CZelICE& session = Open(1);
    ExpectFirmwareInfo(7000);
    session.GetFirmwareInfo(-1);
    Bytes data(48 + 56 + 10);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    Bytes first = Command(0xB4, {0x20000000, static_cast<std::uint32_t>(data.size())});
    first.insert(first.end(), data.begin(), data.begin() + 48);
    first.push_back(0);
    Bytes second = Command(0xB4);
    second.insert(second.end(), data.begin() + 48, data.begin() + 104);
    second.push_back(1);
    Bytes third = Command(0xB4);
    third.insert(third.end(), data.begin() + 104, data.end());
    third.push_back(2);
    ExpectUnanswered(first);
    ExpectUnanswered(second);
    Expect(third, Command(0xB4, {114}));
    session.WriteMemory(0x20000000, data.data(), static_cast<std::uint32_t>(data.size()), true);
    // Queued input is dropped before each command, not before each packet of one: the firmware
    // query twice, then the segment once.
    const std::vector<unsigned> waits = m_device->ReadTimeouts();
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 0u), 3);
}

// ---- The adapter's flash ----------------------------------------------------------------------

const link::AdapterFlashMap& kLark = link::kFlashMapGen1;
const link::AdapterFlashMap& kFinch = link::kFlashMapGen0;

// A one-item 0xFB read batch of one adapter register, whose reply pair is scripted with Pairs.
Bytes ReadOf(std::uint32_t address) { return BatchCommand(0xFB, {{address, 0, kRead}}, false, true); }
// Writes three fixed values to the map's lock register in one batch. The test scripts then read
// the register back to see whether it opened.
Bytes UnlockOf(const link::AdapterFlashMap& map) {
    return BatchCommand(0xFB, {{map.lockRegister, 0x59, 0}, {map.lockRegister, 0x16, 0}, {map.lockRegister, 0x88, 0}},
                        false, false);
}

// The lock reads 0, takes one unlock batch, then reads 1. The flash sequence then runs, polling
// 0x5000C010 until it reads 0. The ID is the second item of the final read, 0xC0FFEE. Each write
// item here carries the bitwise complement of its value as the third field, for example 4 with
// 0xFFFFFFFB.
TEST_F(CommandPacketTest, TheAdapterIdIsReadRegisterByRegister) {
    CZelICE& session = Open(0);  // FINCH: its busy bit is the trigger register's bit 0
    Expect(ReadOf(kFinch.lockRegister), ScriptedAdapterTest::Pairs({{0, 0}}));
    Expect(UnlockOf(kFinch), ScriptedAdapterTest::Pairs({{0, 0}, {0, 0}, {1, 0}}));
    Expect(ReadOf(kFinch.lockRegister), ScriptedAdapterTest::Pairs({{1, 1}}));
    Expect(BatchCommand(0xFB, {{0x50000200, 4, 0xFFFFFFFB}}, false, false), ScriptedAdapterTest::Pairs({{4, 0}}));
    Expect(BatchCommand(0xFB, {{0x5000C000, 0x31, 0xFFFFFFCE}}, true, false), ScriptedAdapterTest::Pairs({{0x31, 0}}));
    Expect(ReadOf(0x5000C010), ScriptedAdapterTest::Pairs({{0, 0}}));
    Expect(BatchCommand(0xFB, {{0x5000C00C, 0, 0}, {0x5000C004, 0x00100010, 0}, {0x5000C010, 1, 0}}, false, false),
           ScriptedAdapterTest::Pairs({{0, 0}, {0x00100010, 0}, {0, 0}}));
    Expect(ReadOf(0x5000C010), ScriptedAdapterTest::Pairs({{0, 0}}));
    Expect(BatchCommand(0xFB, {{0x5000C000, 0, kRead}, {0x5000C008, 0, kRead}}, false, true),
           ScriptedAdapterTest::Pairs({{0x31, 0x31}, {0xC0FFEE, 0xC0FFEE}}));
    // The release: the lock is open now, so only the enable bit is cleared.
    Expect(ReadOf(kFinch.lockRegister), ScriptedAdapterTest::Pairs({{1, 1}}));
    // The reply pair {0x30, 0x31} shows bit 0 of 0x31 cleared by the 0xFFFFFFFE mask.
    Expect(BatchCommand(0xFB, {{0x5000C000, 0xFFFFFFFE, 0xFFFFFFFE}}, false, false),
           ScriptedAdapterTest::Pairs({{0x30, 0x31}}));
    EXPECT_EQ(session.ReadAdapterID(), 0xC0FFEEu);
}

// The lock is read once up front. After that, each of kUnlockAttempts rounds is an unlock batch
// followed by a read that still gives 0. After the last round the call throws, and no further
// exchange is scripted.
TEST_F(CommandPacketTest, ALockThatNeverOpensEndsAfterABoundedNumberOfAttempts) {
    CZelICE& session = Open(1);
    Expect(ReadOf(kLark.lockRegister), ScriptedAdapterTest::Pairs({{0, 0}}));
    for (int attempt = 0; attempt < CFlash_ICE_LARK::kUnlockAttempts; ++attempt) {
        Expect(UnlockOf(kLark), ScriptedAdapterTest::Pairs({{0, 0}, {0, 0}, {0, 0}}));
        Expect(ReadOf(kLark.lockRegister), ScriptedAdapterTest::Pairs({{0, 0}}));
    }
    // Building failed: nothing is released.
    EXPECT_EQ(ErrorOf([&] { session.ReadAdapterID(); }), "Can not enable flash operator.");
}

// The generation-1 map finds its lock already open, so no unlock batch is sent. It polls
// 0x4000C0C0 rather than the control register.
TEST_F(CommandPacketTest, AnAdapterThatVanishesDuringTheReleaseDoesNotHideTheFirstError) {
    CZelICE& session = Open(1);
    Expect(ReadOf(kLark.lockRegister), ScriptedAdapterTest::Pairs({{1, 1}}));
    Expect(BatchCommand(0xFB, {{0x40000200, 4, 0xFFFFFFFB}}, false, false), ScriptedAdapterTest::Pairs({{4, 0}}));
    Expect(BatchCommand(0xFB, {{0x4000C000, 0x35, 0xFFFFFFCA}}, true, false), ScriptedAdapterTest::Pairs({{0x35, 0}}));
    Expect(ReadOf(0x4000C0C0), ScriptedAdapterTest::Pairs({{0, 0}}));
    Expect(BatchCommand(0xFB, {{0x4000C00C, 0, 0}, {0x4000C004, 0x0010001C, 0}, {0x4000C010, 1, 0}}, false, false),
           ScriptedAdapterTest::Pairs({{0, 0}, {0, 0}, {0, 0}}));
    Expect(ReadOf(0x4000C0C0), ScriptedAdapterTest::Pairs({{0, 0}}));
    Expect(BatchCommand(0xFB, {{0x4000C000, 0, kRead}, {0x4000C008, 0, kRead}}, false, true),
           ScriptedAdapterTest::Pairs({{0x75, 0x75}, {0, 0}}));  // the fail flag
    // The flagged value 0x75 is written back before the release begins. That release then meets a
    // vanished adapter.
    Expect(BatchCommand(0xFB, {{0x4000C000, 0x75, 0}}, false, false), ScriptedAdapterTest::Pairs({{0x35, 0x75}}));
    ExpectVanished();  // the release's first step
    // The reported message is the flash command's failure, not the vanished adapter's.
    EXPECT_EQ(ErrorOf([&] { session.ReadAdapterID(); }), "Can not execute flash command.");
    EXPECT_FALSE(session.IsOpen()) << "the failed write closed the adapters";
}

}  // namespace
}  // namespace zel::testing
