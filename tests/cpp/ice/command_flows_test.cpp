// The command layer against the simulator: ranges cut into packets and landing in the right
// places, streamed writes in whole segments (also with another process on the same adapter), the
// batch limit by firmware, the adapter's flash on both generations and its failures, and a target
// connected the way the LCD mirror connects.

#include <gtest/gtest.h>

#include <functional>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ice/support/command_log.h"
#include "ice/support/program_run.h"
#include "ice/support/session_fixture.h"
#include "ice/target_connect.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "link/target_map.h"

namespace zel::testing {
namespace {

#ifndef ZEL_TRANSACT_CHILD
#error "ZEL_TRANSACT_CHILD must name the transaction child program"
#endif

// Target RAM base. The simulator's mem and mem? commands address the same place as 0x20000000.
constexpr std::uint32_t kRam = 0x20000000;
// Fills the bytes around a read's destination, so any byte written outside the requested range
// shows up.
constexpr std::uint8_t kGuard = 0xEE;

// Deterministic data. `i * 7` alone repeats every 256 bytes; the `i / 251` term shifts the
// sequence each 251 bytes. For example, i = 0, 1, 2 give 0, 7, 14, and i = 251 gives (1757 + 1) &
// 0xFF = 222. The seed lets tests tell their data apart.
Bytes Pattern(std::size_t length, unsigned seed = 0) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + seed + i / 251) & 0xFF);
    return bytes;
}

// The streamed segments in a command log, by length; each must be whole (its packets in a row,
// numbered from 0 on) and at most 20 packets.
std::vector<std::uint32_t> Segments(const std::vector<std::string>& lines) {
    std::vector<std::uint32_t> segments;
    // Payload bytes the current segment still owes; 0 means the scan is between segments.
    std::uint32_t remaining = 0;
    unsigned packets = 0;
    for (const std::string& line : lines) {
        const Bytes bytes = LogBytes(line);
        // A stream packet carries a 4-byte command code at offset 0 and a trailing sequence byte,
        // so at least 5 bytes. For a continuation packet, its size minus 5 is payload.
        const bool stream = bytes.size() >= 5 && link::LoadU32(bytes, 0) == link::kCmdStreamWrite;
        if (remaining != 0) {
            // Inside a segment, every line must be a stream packet whose last byte counts up from
            // 1.
            EXPECT_TRUE(stream && bytes.back() == packets) << "inside a segment: " << line;
            const std::uint32_t carried = static_cast<std::uint32_t>(bytes.size() - 5);
            EXPECT_LE(carried, remaining) << line;
            // A wrong or overlong packet ends the segment here, so one bad line yields one failure
            // rather than a cascade.
            remaining = stream && carried <= remaining ? remaining - carried : 0;
            ++packets;
            EXPECT_LE(packets, link::kStreamPacketsPerReply);
            continue;
        }
        if (!stream) continue;
        EXPECT_EQ(bytes.back(), 0) << "a segment starts with sequence number 0: " << line;
        // The first packet holds the segment length at offset 8 and 13 bytes that are not payload.
        // For example, a 100-byte segment in one 113-byte packet leaves remaining at 0.
        segments.push_back(link::LoadU32(bytes, 8));
        remaining = segments.back() - static_cast<std::uint32_t>(bytes.size() - 13);
        packets = 1;
    }
    // A log that ends part-way through a segment fails here.
    EXPECT_EQ(remaining, 0u) << "a segment was left unfinished";
    return segments;
}

// ---- Ranges -------------------------------------------------------------------------------------

struct RangeCase {
    const char* name;
    const char* setup;
    // The chunk GetReadChunk must report: 60 on both HID adapters and 508 on the WinUSB one.
    unsigned readChunk;
};
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class RangeTest : public SessionTest, public ::testing::WithParamInterface<RangeCase> {
protected:
    CZelICE& Connected() {
        CZelICE& session = Start({GetParam().setup});
        session.FindAdapters(false);
        // 7000 is the firmware number the simulator reports when the setup names none.
        EXPECT_EQ(session.GetFirmwareInfo(-1), 7000);
        ConnectTarget(session, kCortexMFamily);
        return session;
    }
};

TEST_P(RangeTest, ReadMemoryTakesChunksOfRAndFillsExactlyTheBuffer) {
    CZelICE& session = Connected();
    const unsigned r = GetParam().readChunk;
    EXPECT_EQ(session.GetReadChunk(), r);
    const Bytes memory = Pattern(4100);
    // 4100 bytes cover the largest read, which starts 3 bytes in and is 4096 long.
    ASSERT_EQ(Sim().Control("mem 0 0x20000000 " + LogLine(memory)), "ok\n");
    // The lengths cover empty, a single byte, exactly one chunk, one past a chunk, and many
    // chunks. With r = 60, a length of 61 gives two commands, {kRam+3, 60} and {kRam+63, 1}; a
    // length of 0 gives none, so the log must be empty.
    for (const std::uint32_t length : {0u, 1u, r, r + 1, 4096u}) {
        SCOPED_TRACE(length);
        // Eight guard bytes lie on each side of the destination; the read targets buffer.data() +
        // 8.
        Bytes buffer(length + 16, kGuard);
        ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
        // An unaligned source address, 3 bytes into RAM.
        session.ReadMemory(kRam + 3, buffer.data() + 8, length, true, false);
        const std::vector<std::string> log = LogLines(Sim().Control("log? 0"));
        EXPECT_TRUE(std::equal(buffer.begin() + 8, buffer.begin() + 8 + length, memory.begin() + 3));
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), Bytes(8, kGuard));
        EXPECT_EQ(Bytes(buffer.end() - 8, buffer.end()), Bytes(8, kGuard));
        std::vector<std::string> expected;
        for (std::uint32_t done = 0; done < length; done += r) {
            expected.push_back(LogLine(Command(0xB7, {kRam + 3 + done, std::min(r, length - done)})));
        }
        EXPECT_EQ(log, expected);
    }
}

TEST_P(RangeTest, WriteMemoryStreamsWholeSegmentsAndRoundTrips) {
    CZelICE& session = Connected();
    // Two whole segments plus 100 bytes, so the last segment is short. Segments then returns
    // {segment, segment, 100}.
    const unsigned segment = link::StreamSegment(session.GetWriteChunk());
    const Bytes data = Pattern(2 * segment + 100, 5);
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    session.WriteMemory(kRam + 1, data.data(), static_cast<std::uint32_t>(data.size()), true);
    EXPECT_EQ(Segments(LogLines(Sim().Control("log? 0"))), (std::vector<std::uint32_t>{segment, segment, 100}));
    // The simulator answers mem? with the bytes in log form, then "ok".
    EXPECT_EQ(Sim().Control("mem? 0 0x20000001 " + std::to_string(data.size())), LogLine(data) + "\nok\n");
    Bytes back(data.size());
    session.ReadMemory(kRam + 1, back.data(), static_cast<std::uint32_t>(back.size()), true, false);
    EXPECT_EQ(back, data);
}

INSTANTIATE_TEST_SUITE_P(Adapters, RangeTest,
                         ::testing::Values(RangeCase{"hid_gen1", "pid=0x5202,board=m0", 60},
                                           RangeCase{"hid_gen0", "pid=0x511B,board=m0", 60},
                                           RangeCase{"winusb_gen1", "pid=0x5200,board=m0", 508}),
                         [](const auto& param) { return std::string(param.param.name); });

using FlowTest = SessionTest;

// Firmware 6711 gets no streaming: 100 bytes go out as blocks of 48, 48 and 4.
TEST_F(FlowTest, OldFirmwareWritesBlocksOfW) {
    CZelICE& session = Start({"pid=0x511B,board=m0,fw=6711"});
    session.FindAdapters(false);
    session.GetFirmwareInfo(-1);
    ConnectTarget(session, kCortexMFamily);
    const Bytes data = Pattern(100, 9);
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    session.WriteMemory(kRam, data.data(), 100, true);
    std::vector<std::string> blocks;
    // Only the first 24 characters of each line are kept, matching the expected lines, so the data
    // each block carries is not compared.
    for (const std::string& line : LogLines(Sim().Control("log? 0"))) blocks.push_back(line.substr(0, 24));
    EXPECT_EQ(blocks, (std::vector<std::string>{LogLine(Command(0xBC, {kRam, 48})), LogLine(Command(0xBC, {kRam + 48, 48})),
                                                LogLine(Command(0xBC, {kRam + 96, 4}))}));
    EXPECT_EQ(Sim().Control("mem? 0 0x20000000 100"), LogLine(data) + "\nok\n");
}

TEST_F(FlowTest, AnotherProgramOnTheAdapterNeverFallsInsideASegment) {
    CZelICE& session = Start({"pid=0x5202,board=m0"});
    // The child program reads ZEL_VBUS_DIR to find the same simulated bus, so both processes drive
    // adapter 0.
    ASSERT_EQ(::setenv("ZEL_VBUS_DIR", Sim().Sim().BusDir().c_str(), 1), 0);
    session.FindAdapters(false);
    session.GetFirmwareInfo(-1);
    ConnectTarget(session, kCortexMFamily);
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    // The other program checks that every reply it takes is its own; meanwhile this one writes,
    // three segments a round.
    ProgramRun other(ZEL_TRANSACT_CHILD, {"1", "300"});
    // The simulator's running count of commands adapter 0 has received.
    const auto commands = [&] { return std::stoul(Sim().Control("count? 0")); };
    const unsigned long before = commands();
    // Waits up to about ten seconds for three of the child's commands, or for its end, so the
    // writes overlap its run.
    for (int wait = 0; wait < 10000 && commands() < before + 3 && !other.Ended(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // until it is under way
    }
    const Bytes data = Pattern(3000, 1);
    std::uint32_t rounds = 0;
    // Runs at least 10 rounds, goes on while the child runs, and stops at 200 at most.
    while (rounds < 200 && (rounds < 10 || !other.Ended())) {
        // The address moves by one byte each round. The last round, at kRam + rounds - 1, is the
        // one checked at the end.
        session.WriteMemory(kRam + rounds, data.data(), 3000, true);
        ++rounds;
        // A breath between writes, as the mirror's ticks have: the adapter's lock is not fair,
        // and back to back this program would take it again every time.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Waits up to 60 seconds for the child's output.
    const ProgramResult result = other.Wait(60000);
    ::unsetenv("ZEL_VBUS_DIR");
    EXPECT_EQ(result.out, "ok 300\n") << result.err;
    const std::vector<std::string> log = LogLines(Sim().Control("log? 0"));
    // Each 3000-byte write must have gone out as exactly three whole segments.
    EXPECT_EQ(Segments(log).size(), 3 * rounds);
    // The other program's commands fell between this one's segments, never inside one.
    const auto isOther = [](const std::string& line) { return line.starts_with("A2"); };
    const auto firstWrite = std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("B4"); });
    const auto lastWrite = std::find_if(log.rbegin(), log.rend(), [](const std::string& line) { return line.starts_with("B4"); });
    // Counting only between the first and last write proves the two programs ran at the same time.
    EXPECT_GT(std::count_if(firstWrite, lastWrite.base(), isOther), 0) << "the two programs did not overlap";
    // Each of the child's 300 commands reached the adapter.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), isOther), 300);
    EXPECT_EQ(Sim().Control("mem? 0 " + std::to_string(kRam + rounds - 1) + " 3000"), LogLine(data) + "\nok\n");
}

// On this adapter a 600-byte read is ten 60-byte blocks, while another thread reads words in a
// loop.
TEST_F(FlowTest, AChunkedReadIsOneStepForTheProcesssOtherThreads) {
    CZelICE& session = Start({"pid=0x5202,board=m0"});
    session.FindAdapters(false);
    ConnectTarget(session, kCortexMFamily);
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!done) session.ReadWord(kRam, true);  // as the selection dialog's probe thread would
    });
    Bytes buffer(600);
    for (int round = 0; round < 200; ++round) session.ReadMemory(kRam, buffer.data(), 600, true, false);
    done = true;
    other.join();
    // Each read's ten blocks stand together: the other thread's words fall between reads only.
    const std::vector<std::string> log = LogLines(Sim().Control("log? 0"));
    const std::string firstBlock = LogLine(Command(0xB7, {kRam, 60}));
    unsigned reads = 0;
    // Each line equal to the first block starts one read, and the next nine lines must be its
    // other blocks in order.
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] != firstBlock) continue;
        ++reads;
        for (std::uint32_t block = 1; block < 10; ++block) {
            ASSERT_LT(i + block, log.size());
            EXPECT_EQ(log[i + block], LogLine(Command(0xB7, {kRam + 60 * block, 60}))) << "read " << reads;
        }
    }
    // The count proves each of the 200 reads was found whole.
    EXPECT_EQ(reads, 200u);
    EXPECT_GT(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("B9"); }),
              0) << "the other thread did read";
}

// The session lock lets its holder through but blocks other threads.
TEST_F(FlowTest, AnotherThreadWaitsWhileTheSessionLockIsHeld) {
    CZelICE& session = Start({"pid=0x5202,board=m0"});
    session.FindAdapters(false);
    ConnectTarget(session, kCortexMFamily);
    std::atomic<bool> answered{false};
    // The lock is taken on this thread, and IsTargetAlive on the same thread must still pass.
    ScopedMutex held(session.GetSessionLock());
    EXPECT_TRUE(session.IsTargetAlive()) << "the owning thread passes";
    std::thread other([&] { answered = session.IsTargetAlive(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(answered) << "it went past a lock held by another thread";
    // Releases the acquisition `held` made, so the waiting thread can go on.
    session.GetSessionLock().Unlock();  // what `held` took
    other.join();
    EXPECT_TRUE(answered);
    // Taken again so the unlock in `held`'s destructor has an acquisition to match.
    session.GetSessionLock().Lock();    // for `held` to give back
}

// The operations on the adapter list hold the session lock too: a thread that reads or changes
// the list waits while another thread holds it (the dialog's probe thread switches adapters).
struct ListOperation {
    const char* name;
    std::function<void(CICE&)> run;
};
void PrintTo(const ListOperation& operation, std::ostream* out) { *out << operation.name; }

class ListLockTest : public SessionTest, public ::testing::WithParamInterface<ListOperation> {};

TEST_P(ListLockTest, WaitsWhileAnotherThreadHoldsTheSessionLock) {
    // Two adapters, so SelectAdapter(1) and DescribeAdapter(1) name a valid index.
    CZelICE& session = Start({"pid=0x5202,board=m0", "pid=0x511B,board=m0"});
    session.FindAdapters(false);
    std::atomic<bool> done{false};
    ScopedMutex held(session.GetSessionLock());
    std::thread other([&] {
        GetParam().run(session);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done) << GetParam().name << " went past a lock held by another thread";
    session.GetSessionLock().Unlock();  // what `held` took
    other.join();
    EXPECT_TRUE(done);
    session.GetSessionLock().Lock();  // for `held` to give back
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ListLockTest,
    ::testing::Values(ListOperation{"GetAdapterCount", [](CICE& s) { s.GetAdapterCount(); }},
                      ListOperation{"GetSelectedAdapter", [](CICE& s) { s.GetSelectedAdapter(); }},
                      ListOperation{"SelectAdapter", [](CICE& s) { s.SelectAdapter(1); }},
                      ListOperation{"KeepSelectedOnly", [](CICE& s) { s.KeepSelectedOnly(); }},
                      ListOperation{"DescribeAdapter",
                                    [](CICE& s) {
                                        AdapterDescription description;
                                        s.DescribeAdapter(1, description);
                                    }},
                      ListOperation{"IsOpen", [](CICE& s) { s.IsOpen(); }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Batches ------------------------------------------------------------------------------------

struct BatchCase {
    const char* name;
    const char* setup;
    unsigned limit;
};
void PrintTo(const BatchCase& c, std::ostream* out) { *out << c.name; }

class BatchLimitTest : public SessionTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchLimitTest, LargeBatchesNeedGeneration1AndFirmwareAbove6831) {
    CZelICE& session = Start({GetParam().setup});
    session.FindAdapters(false);
    // Before the firmware is read, the limit is the small one, 4.
    EXPECT_EQ(session.GetBatchLimit(), 4u) << "firmware not known yet";
    session.GetFirmwareInfo(-1);
    // In these cases only WinUSB generation 1 on firmware 6832 reaches 41. Every other case,
    // including 6831 on the same adapter, stays at 4.
    const unsigned limit = session.GetBatchLimit();
    EXPECT_EQ(limit, GetParam().limit);
    ConnectTarget(session, kCortexMFamily);
    // One word more than the limit is stored, so the limit + 1 arrays line up with real memory.
    ASSERT_EQ(Sim().Control("mem 0 0x20000000 " + LogLine(Pattern(4 * limit + 4))), "ok\n");
    std::vector<std::uint32_t> addresses(limit + 1);
    for (unsigned i = 0; i <= limit; ++i) addresses[i] = kRam + 4 * i;
    const std::vector<std::uint32_t> masks(limit + 1, link::kBatchReadMask);
    std::vector<std::uint32_t> words(limit + 1);
    session.BatchAccess(link::kCmdTargetBatch, limit, addresses.data(), nullptr, masks.data(), nullptr, words.data(),
                        true);
    const Bytes memory = Pattern(4 * limit + 4);
    // The last word of a full batch comes back from the right address.
    EXPECT_EQ(words[limit - 1], link::LoadU32(memory, 4 * (limit - 1)));
    // One entry over the limit is refused with invalid_argument.
    EXPECT_THROW(session.BatchAccess(link::kCmdTargetBatch, limit + 1, addresses.data(), nullptr, masks.data(), nullptr,
                                     words.data(), true),
                 std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Firmware, BatchLimitTest,
                         ::testing::Values(BatchCase{"winusb_gen1_6831", "pid=0x5200,board=m0,fw=6831", 4},
                                           BatchCase{"winusb_gen1_6832", "pid=0x5200,board=m0,fw=6832", 41},
                                           BatchCase{"hid_gen1_6832", "pid=0x5202,board=m0,fw=6832", 4},
                                           BatchCase{"bulk_gen0_6832", "pid=0x511C,board=m0,fw=6832", 4},
                                           BatchCase{"hid_gen0_6831", "pid=0x511B,board=m0,fw=6831", 4}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- The adapter's flash ------------------------------------------------------------------------

struct IdCase {
    const char* name;
    const char* setup;
};
void PrintTo(const IdCase& c, std::ostream* out) { *out << c.name; }

class AdapterIdTest : public SessionTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(AdapterIdTest, IsTheConfiguredIdAndTheLockIsOpenedOnlyWhenClosed) {
    CZelICE& session = Start({GetParam().setup});
    session.FindAdapters(false);
    // The lock register comes from the flash map for the adapter's generation, so the expected
    // unlock line fits every case.
    const std::uint32_t lock = link::FlashMapOf(session.Get_PortState())->lockRegister;
    const std::string unlock = LogLine(BatchCommand(0xFB, {{lock, 0x59, 0}, {lock, 0x16, 0}, {lock, 0x88, 0}}, false, false));
    // The first read finds the flash locked and sends the unlock batch once. The second finds it
    // already open and sends none.
    for (const bool locked : {true, false}) {
        ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
        EXPECT_EQ(session.ReadAdapterID(), 0x1A2B3C4Du);
        const std::vector<std::string> log = LogLines(Sim().Control("log? 0"));
        EXPECT_EQ(std::count(log.begin(), log.end(), unlock), locked ? 1 : 0) << "locked: " << locked;
        EXPECT_GE(log.size(), 9u) << "at least 3 to build, 4 to read, 2 to release";
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, AdapterIdTest,
                         ::testing::Values(IdCase{"hid_gen1", "pid=0x5202,id=1A2B3C4D"},
                                           IdCase{"winusb_gen1", "pid=0x5200,id=1A2B3C4D"},
                                           IdCase{"hid_gen0", "pid=0x511B,id=1A2B3C4D"},
                                           IdCase{"bulk_gen0", "pid=0x511C,id=1A2B3C4D"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FlowTest, AnEnableBitThatDoesNotReadBackStopsBeforeAnyFlashCommand) {
    CZelICE& session = Start({"pid=0x5202"});
    session.FindAdapters(false);
    // The fault makes the enable bit fail to read back.
    ASSERT_EQ(Sim().Control("fault 0 flash-noenable"), "ok\n");
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    EXPECT_EQ(ErrorOf([&] { session.ReadAdapterID(); }), "Can not enable flash operator.");
    const std::vector<std::string> log = LogLines(Sim().Control("log? 0"));
    ASSERT_FALSE(log.empty());
    // The enable batch must be the last command sent: no flash read or release follows it.
    EXPECT_EQ(log.back(), LogLine(BatchCommand(0xFB, {{0x4000C000, 0x35, 0xFFFFFFCA}}, true, false)))
        << "nothing after the enable: no flash read, no release";
    // The failure leaves the adapter open.
    EXPECT_TRUE(session.IsOpen());
}

TEST_F(FlowTest, AFailedFlashCommandStillReleasesTheController) {
    CZelICE& session = Start({"pid=0x511B"});
    session.FindAdapters(false);
    ASSERT_EQ(Sim().Control("fault 0 flash-fail"), "ok\n");
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    EXPECT_EQ(ErrorOf([&] { session.ReadAdapterID(); }), "Can not execute flash command.");
    const std::vector<std::string> log = LogLines(Sim().Control("log? 0"));
    ASSERT_FALSE(log.empty());
    // Even after the flash command fails, the last command sent is the release.
    EXPECT_EQ(log.back(), LogLine(BatchCommand(0xFB, {{0x5000C000, 0xFFFFFFFE, 0xFFFFFFFE}}, false, false)))
        << "the release cleared the enable bit";
    ASSERT_EQ(Sim().Control("fault 0 none"), "ok\n");
    // Once the fault is cleared, the next read returns the configured id, so the failure left
    // nothing behind.
    EXPECT_EQ(session.ReadAdapterID(), Sim().Config(0).adapterId) << "and the next read works";
}

TEST_F(FlowTest, ABusyBitThatNeverClearsIsGivenUpAfterEightSeconds) {
    CZelICE& session = Start({"pid=0x5202"});
    session.FindAdapters(false);
    ASSERT_EQ(Sim().Control("fault 0 flash-busy"), "ok\n");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf([&] { session.ReadAdapterID(); }), "Can not wait flash command.");
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // The wait lasts at least eight seconds and stays well under thirty.
    EXPECT_GE(waited.count(), 8000);
    EXPECT_LT(waited.count(), 30000);
}

// ---- A target, connected as the mirror connects -------------------------------------------------

TEST_F(FlowTest, ACortexMTargetAnswersUntilItsPowerGoes) {
    CZelICE& session = Start({"pid=0x5202,board=m0"});
    session.FindAdapters(false);
    // Before ConnectTarget, IsTargetAlive reports false rather than throwing.
    EXPECT_FALSE(session.IsTargetAlive()) << "not connected yet";
    EXPECT_TRUE(ConnectTarget(session, kCortexMFamily));
    EXPECT_TRUE(session.IsTargetAlive());
    session.McuReset(5, 0, 0);
    session.McuFreeRun();
    // Bits 4 to 15 of the Cortex-M CPUID register hold the part number.
    EXPECT_EQ((session.ReadWord(link::kCpuIdAddress, true) >> 4) & 0xFFF, link::kPartCortexM0);
    ASSERT_EQ(Sim().Control("lcd 0 " + LogLine(Pattern(48, 3))), "ok\n");
    Bytes lcd(48);
    // Reads back the 48 bytes the simulator put in LCD memory.
    session.ReadMemory(link::kSysBaseLow + link::kLcdMemoryOffset, lcd.data(), 48, true, false);
    EXPECT_EQ(lcd, Pattern(48, 3));
    ASSERT_EQ(Sim().Control("power 0 off"), "ok\n");
    // With the target's power off, the target no longer answers.
    EXPECT_FALSE(session.IsTargetAlive());
    EXPECT_TRUE(session.IsOpen()) << "the adapter itself still answers";
}

TEST_F(FlowTest, An8051TargetIsReachedByteByByteThroughItsRegisters) {
    CZelICE& session = Start({"pid=0x511B,board=8051"});
    session.FindAdapters(false);
    EXPECT_TRUE(ConnectTarget(session, k8051Family));
    EXPECT_EQ(session.ReadDeviceID(link::k8051AliveIdIndex), link::k8051AliveValue);
    session.McuStopRun();
    // One byte written to the LCD index register through the 8051's register window must read back
    // unchanged.
    const std::uint8_t index = 0x05;
    session.WriteMemory(link::k8051RegisterBase + link::k8051LcdIndexRegister, &index, 1, true);
    std::uint8_t back = 0;
    session.ReadMemory(link::k8051RegisterBase + link::k8051LcdIndexRegister, &back, 1, true, false);
    EXPECT_EQ(back, index);
    session.McuFreeRun();
}

}  // namespace
}  // namespace zel::testing
