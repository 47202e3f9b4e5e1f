// The mirror tick against the simulator: which board ends in which state and what it publishes,
// the exact target commands of each path (from the simulator's command log), the edge cases of
// the mode switch and of lost targets, and the page contract.

#include "mirror/mirror_tick.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ice/ice_exception.h"
#include "link/hex_text.h"
#include "mirror/register_text.h"
#include "mirror/support/mirror_fixture.h"

namespace zel {
namespace {

using testing::MirrorTest;
using Writes = std::vector<std::pair<std::string, std::string>>;
using Commands = std::vector<std::string>;

constexpr const char* kCortexChip = "0x00F25841";
// 48 bytes the tests put into the display memory: byte i = i + 1, so every word differs.
std::string DisplayBytesHex(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
    return link::HexText(bytes);
}

std::string RegisterTextOf(std::size_t count) {
    DisplayBuffer buffer{};
    for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<std::uint8_t>(i + 1);
    return FormatRegisterValue(buffer);
}

std::string Byte(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// The 8051 display read as the log shows it, for a target whose mode register holds `mode`, whose
// data register reads `data` and whose index register reads `index` when the reader asks.
Commands Expected8051Read(unsigned mode, unsigned data, unsigned index) {
    const std::string decremented = Byte(index - 1);
    Commands commands = {"D2",
                         "R 20000091 1",
                         "R 200000FC 1",
                         "W 200000FC " + Byte(data),
                         "R 200000FB 1",
                         "W 200000FB " + decremented,
                         "W 20000091 03"};
    for (unsigned i = 0; i < 32; ++i) {
        commands.push_back("W 200000FB " + Byte(i));
        commands.push_back("R 200000FC 1");
    }
    commands.insert(commands.end(), {"W 20000091 " + Byte(mode), "W 200000FB " + decremented, "D3"});
    return commands;
}

// The commands from the first one equal to `first` on.
Commands From(const Commands& commands, const std::string& first) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] == first) return Commands(commands.begin() + static_cast<long>(i), commands.end());
    }
    return {};
}

// ---- The page contract, with no target --------------------------------------------------------

class MirrorTickWithoutTarget : public MirrorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MirrorTickWithoutTarget, WritesDisconnectAndEmptiesPIDValueOnEveryTick) {
    // No adapter on the bus: Emulator Mode searches on every tick and finds none.
    Start({"board=m0,plugged=no"});
    m_page[kIdPIDValue].text = "0x00F25841";
    m_page[kIdRegisterValue].text = "unchanged";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tick(GetParam()), (Writes{{"connLost", "disconnect"}, {"PIDValue", ""}}));
    }
    EXPECT_EQ(m_page[kIdRegisterValue].text, "unchanged");
    EXPECT_FALSE(m_tick->IsConnected());
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_TRUE(m_timer.periods.empty()) << "the period stays at 100 ms";
}

INSTANTIATE_TEST_SUITE_P(BothModes, MirrorTickWithoutTarget, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Emulator" : "Create"; });

TEST_F(MirrorTest, NoPageMeansNoWork) {
    Start({"board=m0"});
    LogFromHere();
    EXPECT_TRUE(m_tick->Run(nullptr));
    EXPECT_FALSE(m_tick->IsBusy());
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_TRUE(TargetCommands().empty());
}

TEST_F(MirrorTest, ATickInsideATickReturnsAtOnce) {
    Start({"board=m0"});
    ASSERT_TRUE(m_tick->Begin());
    m_page.writes.clear();
    EXPECT_FALSE(m_tick->Run(&m_page));
    EXPECT_TRUE(m_page.writes.empty());
    EXPECT_EQ(m_page.reads, 0);
    m_tick->End();
    EXPECT_TRUE(m_tick->Run(&m_page));
}

// ---- Each board -------------------------------------------------------------------------------

struct BoardCase {
    const char* name;
    const char* setup;
    const char* chip;         // PIDValue once mirrored
    const char* displayRead;  // the display read as the log shows it ("" for 8051)
    unsigned period;
    std::size_t lcdBytes;     // bytes of display memory the board has
};

class MirrorTickBoards : public MirrorTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(MirrorTickBoards, ConnectsInOneTickAndPublishesChipAndDisplayMemory) {
    const BoardCase& c = GetParam();
    Start({c.setup});
    Control("demo 0 off");
    ASSERT_EQ(Control("lcd 0 " + DisplayBytesHex(c.lcdBytes)).substr(0, 2), "ok");

    LogFromHere();
    const Writes writes = Tick();
    EXPECT_EQ(writes, (Writes{{"connLost", ""}, {"PIDValue", c.chip}, {"registerValue", RegisterTextOf(c.lcdBytes)}}));
    EXPECT_EQ(m_timer.periods, std::vector<unsigned>{c.period});
    const Commands commands = TargetCommands();
    if (c.lcdBytes == 48) {
        EXPECT_EQ(commands.back(), c.displayRead);
    }

    // Later ticks: liveness and the display read; the chip word is not read again.
    LogFromHere();
    EXPECT_EQ(Tick(), (Writes{{"connLost", ""}, {"registerValue", RegisterTextOf(c.lcdBytes)}}));
    if (c.lcdBytes == 48) {
        EXPECT_EQ(TargetCommands(), (Commands{"F0", c.displayRead}));
    } else {
        EXPECT_EQ(TargetCommands().front(), "A3 200");
    }
    EXPECT_EQ(m_timer.periods, std::vector<unsigned>{c.period});
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MirrorTickBoards,
    ::testing::Values(
        BoardCase{"M0WithProbeWord", "board=m0,base=0x40000000,chip=0x00F25841", kCortexChip, "R 400BB020 48", 15, 48},
        BoardCase{"M0WithoutProbeWord", "board=m0,base=0x50000000,chip=0x00F25841", kCortexChip, "R 500BB020 48", 15,
                  48},
        BoardCase{"M4", "board=m4,chip=0x00F25841", kCortexChip, "R 400BB020 48", 15, 48},
        BoardCase{"M23WithProbeWord", "board=m23,base=0x50000000,chip=0x00F25841", kCortexChip, "R 500BB020 48", 15,
                  48},
        BoardCase{"M23WithoutProbeWord", "board=m23,base=0x40000000,chip=0x00F25841", kCortexChip, "R 400BB020 48",
                  15, 48},
        BoardCase{"C8051Family47", "board=8051,chip=0x00034721", "0x00034721", "", 200, 32},
        BoardCase{"C8051Family48", "board=8051,chip=0x00034821", "0x00034821", "", 200, 32},
        BoardCase{"C8051Family49", "board=8051,chip=0x00034921", "0x00034921", "", 200, 32},
        BoardCase{"C8051Family57", "board=8051,chip=0x00035721", "0x00035721", "", 200, 32},
        // Bits 8..15 outside the four families: mirrored, with the chip word 0.
        BoardCase{"C8051OtherFamily", "board=8051,chip=0x00031021", "0x00000000", "", 200, 32}),
    [](const ::testing::TestParamInfo<BoardCase>& param) { return std::string(param.param.name); });

TEST_F(MirrorTest, CortexMConnectSendsTheFamilyConfigurationResetAndIdentification) {
    Start({"board=m0,base=0x40000000"});
    LogFromHere();
    Tick();
    EXPECT_EQ(TargetCommands(), (Commands{"A2 1000 400 3300 1", "F0", "E2 5 0 0", "D3", "F0", "B9 E000ED00",
                                          "B9 40003FFC", "B9 40000000", "R 400BB020 48"}));
    EXPECT_EQ(m_tick->SysBase(), 0x40000000u);
    EXPECT_EQ(m_tick->GetTargetMode(), TargetMode::CortexM);
}

TEST_F(MirrorTest, M4IsIdentifiedWithoutAProbe) {
    Start({"board=m4"});
    LogFromHere();
    Tick();
    EXPECT_EQ(From(TargetCommands(), "B9 E000ED00"), (Commands{"B9 E000ED00", "B9 40000000", "R 400BB020 48"}));
}

class MirrorTick8051Read : public MirrorTest, public ::testing::WithParamInterface<const char*> {};

// The whole 8051 path in its order; the writes travel as blocks (old firmware) or streamed.
TEST_P(MirrorTick8051Read, ConnectAndReadInTheirExactOrder) {
    Start({std::string("board=8051,") + GetParam()});
    // The index register reads 0 when the reader asks for it (writing the data register back
    // steps it from 0xFF): 0xFF goes back into it, twice.
    ASSERT_EQ(Control("mem 0 0x20000091 00").substr(0, 2), "ok");
    ASSERT_EQ(Control("mem 0 0x200000FB FF").substr(0, 2), "ok");
    LogFromHere();
    const Writes writes = Tick();
    Commands expected = {"A2 1 800 3300 1", "E2 0 5 0", "E2 5 5 0", "A3 0", "A3 2", "E2 6 5 0", "E2 5 0 0", "D3",
                         "A3 200"};
    const Commands read = Expected8051Read(0, 0, 0);
    expected.insert(expected.end(), read.begin(), read.end());
    EXPECT_EQ(From(TargetCommands(), "A2 1 800 3300 1"), expected);
    // Its last four words are always zero.
    ASSERT_EQ(writes.back().first, "registerValue");
    EXPECT_EQ(writes.back().second.substr(8 * 9), "00000000,00000000,00000000,00000000,");
}

INSTANTIATE_TEST_SUITE_P(Firmware, MirrorTick8051Read, ::testing::Values("fw=6000", "fw=6712"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param).substr(3);
                         });

// A session whose single-byte accesses fail at the Nth one: the 8051 read ends right there.
class FailingAtAccess : public CZelICE {
public:
    using CZelICE::CZelICE;
    void ReadMemory(std::uint32_t address, void* buffer, std::uint32_t length, bool hide, bool fast) override {
        Count();
        CZelICE::ReadMemory(address, buffer, length, hide, fast);
    }
    void WriteMemory(std::uint32_t address, const void* data, std::uint32_t length, bool show) override {
        Count();
        CZelICE::WriteMemory(address, data, length, show);
    }
    int failAt = 0;  // 0: never
    int accesses = 0;

private:
    void Count() {
        if (++accesses == failAt) throw CICEException(std::string_view("ICE read error or time-out."));
    }
};

TEST_F(MirrorTest, AFailureInThe8051ReadEndsItThereAndDropsTheConnection) {
    // Accesses count from the first register read (1); the failing one is not sent, so the read
    // shows McuStopRun and the accesses before it.
    struct Case {
        const char* what;
        int failAt;
        std::size_t bytesRead;
    };
    const Case cases[] = {
        {"the first read", 1, 0},
        {"the read of byte 5", 8 + 2 * 5, 5},
        {"the mode put back", 7 + 64, 32},
        {"the index put back", 7 + 64 + 1, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FailingAtAccess& session = Start<FailingAtAccess>({"board=8051"});
        ASSERT_EQ(Control("lcd 0 " + DisplayBytesHex(32)).substr(0, 2), "ok");
        LogFromHere();
        session.failAt = c.failAt;
        session.accesses = 0;
        const Writes writes = Tick();
        const Commands read = From(TargetCommands(), "D2");
        const Commands full = Expected8051Read(0, 0, 1);
        EXPECT_EQ(read, Commands(full.begin(), full.begin() + c.failAt));
        EXPECT_NE(read.back(), "D3") << "no free run after a failure";
        // Published with the bytes read so far, then the connection dropped in the same tick.
        std::string published;
        for (const auto& [id, text] : writes) {
            if (id == "registerValue") published = text;
        }
        EXPECT_EQ(published, RegisterTextOf(c.bytesRead));
        EXPECT_EQ(m_page.Text(kIdConnLost), "disconnect");
        EXPECT_EQ(m_timer.Period(), kPeriodIdleMs);
        EXPECT_FALSE(m_tick->IsConnected());
    }
}

TEST_F(MirrorTest, BoardsThatAreNeverMirrored) {
    const std::string zeros = RegisterTextOf(0);
    struct Case {
        const char* what;
        const char* setup;
        Writes everyTick;
        std::vector<unsigned> periodsAfterTwoTicks;
    };
    const Case cases[] = {
        // Connects, fails to identify ("Unsupported processor type") and drops, on every tick: the
        // page sees it answer and go again in one round, with the display read at the unset base.
        {"Cortex-M7",
         "board=m7",
         {{"connLost", ""}, {"registerValue", zeros}, {"connLost", "disconnect"}, {"PIDValue", ""}},
         {15, 100, 15, 100}},
        // Bits 16..23 of its ID word are not 0xDA: the attempt ends before the mode is set.
        {"8051 without its marker", "board=8051,marker=0xDB", {{"connLost", "disconnect"}, {"PIDValue", ""}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        m_timer.periods.clear();
        Start({c.setup});
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Tick(), c.everyTick);
        EXPECT_EQ(m_timer.periods, c.periodsAfterTwoTicks);
        EXPECT_TRUE(m_session->IsOpen()) << "the session stays open";
    }
    EXPECT_EQ(m_tick->LastFailure(), "") << "the 8051 attempt fails without an adapter error";
}

TEST_F(MirrorTest, UnsupportedCoreIsTheSwallowedFailure) {
    Start({"board=m7"});
    Tick();
    EXPECT_EQ(m_tick->LastFailure(), "Unsupported processor type");
}

// ---- Edge cases of the mode switch and of lost targets -------------------------------------------

TEST_F(MirrorTest, AdapterWithoutPoweredTargetStaysOpenAndTriesBothFamiliesOnEveryTick) {
    Start({"board=m0,power=off"});
    for (int i = 0; i < 3; ++i) {
        LogFromHere();
        EXPECT_EQ(Tick(), (Writes{{"connLost", "disconnect"}, {"PIDValue", ""}}));
        const Commands commands = TargetCommands();
        EXPECT_FALSE(From(commands, "A2 1000 400 3300 1").empty());
        EXPECT_FALSE(From(commands, "A2 1 800 3300 1").empty());
        EXPECT_TRUE(m_tick->IsConnected());
        EXPECT_EQ(m_tick->GetTargetMode(), TargetMode::None);
    }
    EXPECT_EQ(m_session->GetTargetKind(), 0x800u) << "left at the 8051 kind";
    EXPECT_TRUE(m_timer.periods.empty());
}

TEST_F(MirrorTest, SwitchingOffDuringCortexMMirroringRestoresClosesAndKeepsThePeriod) {
    Start({"board=m0"});
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }));
    ASSERT_TRUE(m_lock->IsLocked());
    LogFromHere();
    EXPECT_EQ(Tick(false), (Writes{{"connLost", "disconnect"}, {"PIDValue", ""}}));
    EXPECT_EQ(TargetCommands(), Commands{"E2 5 4 0"});
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_FALSE(m_lock->IsLocked()) << "closing released the adapter lock";
    EXPECT_EQ(m_timer.Period(), kPeriodCortexMMs);
    // Create Mode goes on at the same period, writing the lost state and sending nothing.
    LogFromHere();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Tick(false), (Writes{{"connLost", "disconnect"}, {"PIDValue", ""}}));
    EXPECT_TRUE(TargetCommands().empty());
    EXPECT_EQ(m_timer.Period(), kPeriodCortexMMs);
}

TEST_F(MirrorTest, SwitchingOffDuring8051MirroringSendsBothRestores) {
    Start({"board=8051"});
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }));
    LogFromHere();
    Tick(false);
    EXPECT_EQ(TargetCommands(), (Commands{"E2 6 0 0", "E2 0 4 0"}));
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_EQ(m_timer.Period(), kPeriod8051Ms);
}

TEST_F(MirrorTest, TargetPowerCutAndBack) {
    Start({"board=m0,chip=0x00F25841"});
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }));
    ASSERT_EQ(Control("power 0 off").substr(0, 2), "ok");
    const Writes lost = Tick();
    EXPECT_EQ(lost, (Writes{{"connLost", "disconnect"}, {"PIDValue", ""}}));
    EXPECT_EQ(m_timer.Period(), kPeriodIdleMs);
    EXPECT_TRUE(m_session->IsOpen()) << "a lost target leaves the session open";
    EXPECT_TRUE(m_lock->IsLocked());
    EXPECT_EQ(m_page.Text(kIdRegisterValue).size(), kRegisterValueTextLength) << "the last list stays";

    ASSERT_EQ(Control("power 0 on").substr(0, 2), "ok");
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }, 3));
    EXPECT_EQ(m_page.Text(kIdPIDValue), kCortexChip) << "the chip word is published again";
    EXPECT_EQ(m_timer.Period(), kPeriodCortexMMs);
}

TEST_F(MirrorTest, WindowClosedDuring8051MirroringRestoresWithoutClose) {
    Start({"board=8051"});
    ASSERT_TRUE(TickUntil([&] { return Mirroring(); }));
    LogFromHere();
    m_tick->OnDestroy();
    EXPECT_EQ(TargetCommands(), (Commands{"E2 6 0 0", "E2 0 4 0"}));
    EXPECT_TRUE(m_session->IsOpen()) << "no Close: the session's destruction closes the channels";
    EXPECT_EQ(m_tick->GetTargetMode(), TargetMode::C8051);
    EXPECT_TRUE(m_tick->IsConnected());
}

TEST_F(MirrorTest, AChipWordAlreadyShownIsKeptAndTheKeptBaseUsed) {
    Start({"board=m0,base=0x40000000"});
    m_page[kIdPIDValue].text = "0x12345678";
    LogFromHere();
    Tick();
    // No identification: the display read uses the base kept so far (none yet).
    EXPECT_EQ(TargetCommands().back(), "R 000BB020 48");
    EXPECT_EQ(m_page.Text(kIdPIDValue), "0x12345678");
    EXPECT_TRUE(Mirroring());
}

TEST_F(MirrorTest, AnUnreadablePIDValueIsNotPublished) {
    Start({"board=m0"});
    m_page[kIdPIDValue].readFails = true;
    Tick();
    EXPECT_TRUE(Mirroring());
    EXPECT_EQ(m_page.Text(kIdPIDValue), "");
}

TEST_F(MirrorTest, CreateModeNeverReadsTheDisplay) {
    Start({"board=m0"});
    LogFromHere();
    Tick(false);
    EXPECT_TRUE(TargetCommands().empty());
}

}  // namespace
}  // namespace zel
