// The simulated target boards as the host's LCD readers use them: Cortex-M identification and
// display memory, 8051-class device IDs and the index/data registers, power and kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/adapter_errors.h"
#include "link/commands.h"
#include "link/target_map.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

// Checks the simulated target boards the way the host's display readers use them. Cortex-M boards
// are checked for the CPUID part, probe words, chip word and display memory at each base. Further
// tests cover power loss and its error codes, boards that refuse the wrong target kind, and 8051
// boards through their device IDs and index/data registers. Configure, ReadWord and TargetAlive
// each wrap one command and are shared by every test. C8051Test adds register helpers that count
// their calls, so a test can fix the host's exact register traffic. A board is only alive after
// Configure with its own kind.
Reply Configure(TestLink& target, std::uint32_t kind) {
    return target.Transact(Command(link::kCmdSetConnectConfig, {1000, kind, 3300, 1, 0}));
}

std::uint32_t ReadWord(TestLink& target, std::uint32_t address) {
    const Reply reply =
        target.Transact(BatchCommand(link::kCmdTargetBatch, {{address, 0, 0xFFFFFFFF}}));
    // Prints the failing address in hex.
    EXPECT_FALSE(reply.error) << std::hex << address;
    // Word(1) is the before-word; the all-ones mask leaves the target unchanged.
    return reply.Word(1);
}

bool TargetAlive(TestLink& target) {
    const Reply reply = target.Transact(Command(link::kCmdIsTargetAlive, {0}));
    EXPECT_FALSE(reply.error);
    // A first byte of 0 means alive. A dead target puts the command code there instead, and an
    // empty payload also counts as not alive.
    return !reply.payload.empty() && reply.payload[0] == 0;
}

struct CortexCase {
    const char* board;
    std::uint32_t base;
    std::uint32_t part;
    bool lowProbeMatches;   // 0x40003FFC reads 0x20171011
    bool highProbeMatches;  // 0x50003FFC reads 0x20201130
};

// Failure output names the board and its base in hex.
void PrintTo(const CortexCase& c, std::ostream* out) { *out << c.board << " base " << std::hex << c.base; }

class CortexBoardTest : public ::testing::TestWithParam<CortexCase> {};

TEST_P(CortexBoardTest, IdentificationWordsAndDisplayMemoryAtTheBase) {
    const CortexCase& c = GetParam();
    // 96 bytes hold the longest setup here; snprintf cuts anything longer instead of writing past
    // the buffer.
    char setup[96];
    std::snprintf(setup, sizeof setup, "pid=0x5200,board=%s,chip=0x12345678,base=0x%08X", c.board, c.base);
    RunningSim sim({setup});
    ASSERT_TRUE(sim.Started());
    auto target = sim.Link(0, "MI_00");
    ASSERT_NE(target, nullptr);
    ASSERT_FALSE(Configure(*target, link::kTargetKindCortexM).error);
    ASSERT_TRUE(TargetAlive(*target));

    // The CPUID part number sits in bits 4..15.
    EXPECT_EQ((ReadWord(*target, link::kCpuIdAddress) >> 4) & 0xFFF, c.part);
    // The board's base decides which probe answers with its value: in the case table, 0x40000000
    // matches the low probe and 0x50000000 the high one.
    EXPECT_EQ(ReadWord(*target, link::kProbeLowAddress) == link::kProbeLowValue, c.lowProbeMatches);
    EXPECT_EQ(ReadWord(*target, link::kProbeHighAddress) == link::kProbeHighValue, c.highProbeMatches);
    // The chip= word from the setup is readable at the base itself.
    EXPECT_EQ(ReadWord(*target, c.base), 0x12345678u);

    std::string hex;
    // 48 bytes, 0xA0 up to 0xCF, as 96 hex digits for the control line.
    for (int i = 0; i < 48; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", 0xA0 + i);
        hex += byte;
    }
    ASSERT_EQ(sim.Control("lcd 0 " + hex), "ok\n");
    const Reply lcd =
        target->Transact(Command(link::kCmdReadBlock, {c.base + link::kLcdMemoryOffset, 48}));
    ASSERT_EQ(lcd.payload.size(), 48u);
    for (std::size_t i = 0; i < 48; ++i) EXPECT_EQ(lcd.payload[i], 0xA0 + i) << "byte " << i;
    // The target read left the display memory unchanged.
    EXPECT_EQ(sim.Control("lcd? 0"), hex + "\nok\n");
}

// Each core at base 0x40000000, and m0 and m23 also at 0x50000000, so both probe outcomes are
// covered.
INSTANTIATE_TEST_SUITE_P(
    Cores, CortexBoardTest,
    ::testing::Values(CortexCase{"m0", 0x40000000, link::kPartCortexM0, true, false},
                      CortexCase{"m0", 0x50000000, link::kPartCortexM0, false, true},
                      CortexCase{"m23", 0x50000000, link::kPartCortexM23, false, true},
                      CortexCase{"m23", 0x40000000, link::kPartCortexM23, true, false},
                      CortexCase{"m4", 0x40000000, link::kPartCortexM4, true, false},
                      CortexCase{"m7", 0x40000000, link::kPartCortexM7, true, false}));

TEST(TargetPower, TheTargetAnswersOnlyWhilePoweredAndKeepsItsDisplayMemory) {
    RunningSim sim({"pid=0x5202,board=m4"});
    ASSERT_TRUE(sim.Started());
    auto target = sim.Link(0, "MI_03");
    ASSERT_NE(target, nullptr);
    ASSERT_FALSE(Configure(*target, link::kTargetKindCortexM).error);
    // One display byte, 0x5A, set while powered, to check that it survives the power cycle.
    ASSERT_EQ(sim.Control("lcd 0 5A"), "ok\n");
    ASSERT_TRUE(TargetAlive(*target));

    ASSERT_EQ(sim.Control("power 0 off"), "ok\n");
    const Reply dead = target->Transact(Command(link::kCmdIsTargetAlive, {0}));
    EXPECT_FALSE(dead.error);
    // The reply itself is not an error: a dead target is reported by the command code in the first
    // byte instead of 0.
    EXPECT_EQ(dead.payload.at(0), link::kCmdIsTargetAlive) << "not alive: the command code";
    struct Case {
        std::vector<std::uint8_t> command;
        std::uint32_t code;
    };
    // Each target command fails and leaves its own error code for ErrorQuery.
    for (const Case& c : {Case{Command(link::kCmdReadBlock, {0x400BB020, 4}), link::kErrCoreAccessTimeout},
                          Case{Command(link::kCmdMcuStopRun), link::kErrMcuStop},
                          Case{Command(link::kCmdMcuReset, {5, 0, 0}), link::kErrMcuResetTimeout}}) {
        EXPECT_TRUE(target->Transact(c.command).error);
        EXPECT_EQ(target->ErrorQuery(), c.code);
    }
    const Reply config = Configure(*target, link::kTargetKindCortexM);
    EXPECT_FALSE(config.error) << "the adapter itself still answers";
    // Bit 16 of word 2 of the configuration reply carries the target's power.
    EXPECT_EQ(config.Word(2) >> 16 & 1, 0u) << "and reports the target unpowered";

    ASSERT_EQ(sim.Control("power 0 on"), "ok\n");
    EXPECT_TRUE(TargetAlive(*target));
    // The byte set before power-off reads back at the same address the dead read used.
    const Reply lcd = target->Transact(Command(link::kCmdReadBlock, {0x400BB020, 1}));
    EXPECT_EQ(lcd.payload.at(0), 0x5A);
}

TEST(TargetKind, EachFamilyAnswersOnlyToItsOwnKind) {
    // Both adapters are product 0x5200 on MI_03, one with an m0 board and one with an 8051 board.
    RunningSim sim({"pid=0x5200,board=m0", "pid=0x5200,board=8051"});
    ASSERT_TRUE(sim.Started());
    auto cortex = sim.Link(0, "MI_03");
    auto c8051 = sim.Link(1, "MI_03");
    ASSERT_TRUE(cortex && c8051);

    // Without Configure, no target answers alive.
    EXPECT_FALSE(TargetAlive(*cortex)) << "no configuration yet";
    // With the 8051 kind on a Cortex board, the board is not alive, and reset and device-ID
    // commands fail.
    Configure(*cortex, link::kTargetKind8051);
    EXPECT_FALSE(TargetAlive(*cortex));
    EXPECT_TRUE(cortex->Transact(Command(link::kCmdMcuReset, {0, 5, 0})).error);
    EXPECT_TRUE(cortex->Transact(Command(link::kCmdReadDeviceId, {0})).error);

    Configure(*c8051, link::kTargetKindCortexM);
    EXPECT_FALSE(TargetAlive(*c8051)) << "the host's Cortex-M attempt fails on an 8051 board";
    Configure(*c8051, link::kTargetKind8051);
    // With the right kind, the alive index answers: byte 0 is the command code and word 1 the
    // value.
    const Reply id = c8051->Transact(Command(link::kCmdReadDeviceId, {link::k8051AliveIdIndex}));
    EXPECT_EQ(id.payload.at(0), link::kCmdReadDeviceId);
    EXPECT_EQ(id.Word(1), link::k8051AliveValue);
}

// Fixture for one 8051 board on adapter 0. Start must run first, because m_target is null until
// then. reads and writes count the helper calls for the sequence test.
class C8051Test : public ::testing::Test {
protected:
    void Start(const std::string& setup) {
        m_sim = std::make_unique<RunningSim>(std::initializer_list<std::string>{setup});
        ASSERT_TRUE(m_sim->Started());
        m_target = m_sim->Link(0, "MI_00");
        ASSERT_NE(m_target, nullptr);
        ASSERT_FALSE(Configure(*m_target, link::kTargetKind8051).error);
    }
    std::uint8_t ReadRegister(std::uint32_t number) {
        const Reply reply =
            m_target->Transact(Command(link::kCmdReadBlock, {link::k8051RegisterBase + number, 1}));
        EXPECT_FALSE(reply.error);
        EXPECT_EQ(reply.payload.size(), 1u);
        ++reads;
        // Returns 0 for an empty reply, which the EXPECTs have already flagged.
        return reply.payload.empty() ? 0 : reply.payload[0];
    }
    void WriteRegister(std::uint32_t number, std::uint8_t value) {
        const Reply reply = m_target->Transact(
            Command(link::kCmdWriteBlock, {link::k8051RegisterBase + number, 1, value}));
        EXPECT_FALSE(reply.error);
        ++writes;
    }
    std::uint32_t DeviceId(std::uint32_t index) {
        const Reply reply = m_target->Transact(Command(link::kCmdReadDeviceId, {index}));
        EXPECT_EQ(reply.payload.at(0), link::kCmdReadDeviceId);
        // Byte 0 echoes the command code; word 1 is the ID.
        return reply.Word(1);
    }

    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<TestLink> m_target;
    int reads = 0;
    int writes = 0;
};

TEST_F(C8051Test, DeviceIdWordsGiveTheMarkerFamilyAndChipWord) {
    Start("pid=0x511C,board=8051,chip=0x00075712");
    const std::uint32_t id0 = DeviceId(0);
    EXPECT_EQ(id0 >> 16 & 0xFF, link::k8051IdMarker);
    // 0x57 is the second byte of the chip word 0x00075712.
    EXPECT_EQ(id0 >> 8 & 0xFF, 0x57u) << "a family byte the host accepts";
    // The host's chip word: (ID 2 << 16) + low half of ID 0.
    EXPECT_EQ((DeviceId(2) << 16) + (id0 & 0xFFFF), 0x00075712u);
    EXPECT_EQ(DeviceId(link::k8051AliveIdIndex), link::k8051AliveValue);
}

TEST_F(C8051Test, AnotherMarkerIsConfigurable) {
    // marker= replaces the marker byte in ID 0.
    Start("pid=0x511C,board=8051,marker=0x3C");
    EXPECT_EQ(DeviceId(0) >> 16 & 0xFF, 0x3Cu);
}

TEST_F(C8051Test, TheHostsDisplayReadGetsTheLcdAndLeavesTheFirmwaresRegistersAsTheyWere) {
    Start("pid=0x511C,board=8051");
    std::string hex;
    for (int i = 0; i < 32; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", 0x30 + i);
        hex += byte;
    }
    ASSERT_EQ(m_sim->Control("lcd 0 " + hex), "ok\n");
    // The firmware's own state: another mode, an index into its data memory.
    WriteRegister(0x91, 0x12);
    WriteRegister(0xFB, 0x40);
    WriteRegister(0xFC, 0x99);  // data memory[0x40] = 0x99, index steps to 0x41
    // The index goes back to 0x40, so the host's sequence starts with the firmware pointing at the
    // 0x99 byte.
    WriteRegister(0xFB, 0x40);
    // Counting covers only the host's sequence.
    reads = writes = 0;

    // The read sequence exactly as the host runs it.
    ASSERT_EQ(m_target->Transact(Command(link::kCmdMcuStopRun)).payload.at(0), 0xD2);
    const std::uint8_t mode = ReadRegister(0x91);
    const std::uint8_t data = ReadRegister(0xFC);
    // Writing the read byte back leaves data memory as it was. Together the read and the write
    // step the index by one, which the -1 below undoes: 0x41 - 1 = 0x40.
    WriteRegister(0xFC, data);
    const auto index = static_cast<std::uint8_t>(ReadRegister(0xFB) - 1);
    WriteRegister(0xFB, index);
    // In mode 3 the data register reads the display memory, indexed 0 to 31.
    WriteRegister(0x91, 3);
    std::vector<std::uint8_t> lcd;
    for (std::uint8_t i = 0; i < 32; ++i) {
        WriteRegister(0xFB, i);
        lcd.push_back(ReadRegister(0xFC));
    }
    // Mode and index are restored, so the firmware resumes with 0x12 and 0x40.
    WriteRegister(0x91, mode);
    WriteRegister(0xFB, index);
    ASSERT_EQ(m_target->Transact(Command(link::kCmdMcuFreeRun)).payload.at(0), 0xD3);
    // 35 reads: mode, data, index and 32 display bytes. 37 writes: data, index, mode, 32 indexes,
    // then mode and index.
    EXPECT_EQ(reads, 35);
    EXPECT_EQ(writes, 37);

    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(lcd[i], 0x30 + i) << "byte " << i;
    EXPECT_EQ(mode, 0x12);
    EXPECT_EQ(data, 0x99);
    // Rechecked after free run: the firmware finds its mode, its index and the 0x99 at data memory
    // 0x40.
    EXPECT_EQ(ReadRegister(0x91), 0x12);
    EXPECT_EQ(ReadRegister(0xFB), 0x40);
    EXPECT_EQ(ReadRegister(0xFC), 0x99);
    EXPECT_EQ(m_sim->Control("lcd? 0"), hex + "\nok\n") << "reading changed nothing";
}

TEST_F(C8051Test, OnlyTheRegisterSpaceAnswers) {
    Start("pid=0x511C,board=8051");
    // Outside the register space, reads report kErrGetRegister and writes report kErrSetRegister.
    EXPECT_TRUE(m_target->Transact(Command(link::kCmdReadBlock, {0x20000100, 1})).error);
    EXPECT_EQ(m_target->ErrorQuery(), link::kErrGetRegister);
    EXPECT_TRUE(m_target->Transact(Command(link::kCmdWriteBlock, {0x1FFFFFFF, 1, 0})).error);
    EXPECT_EQ(m_target->ErrorQuery(), link::kErrSetRegister);
}

}  // namespace
}  // namespace zel::testing
