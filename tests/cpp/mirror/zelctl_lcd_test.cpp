// zelctl lcd as a real process against the simulator: one reading (plain and JSON), the adapter
// chosen by number or ID, a watch that follows changes and losses until a signal, and the failures
// a user meets (no adapter, no powered target, an unknown core, wrong usage).

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ice/session_texts.h"
#include "ice/support/program_run.h"
#include "link/hex_text.h"
#include "mirror/register_text.h"
#include "mirror/support/piped_program.h"
#include "platform/posix/stop_signals.h"
#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"
#include "sim/support/running_sim.h"

namespace zel {
namespace {

using testing::PipedProgram;
using testing::ProgramResult;
using testing::RunProgram;
using testing::RunningSim;

#ifndef ZELCTL
#error "ZELCTL must name the zelctl program"
#endif

// A display memory whose bytes all hold `value`, for the simulator and as zelctl prints it.
std::string LcdHex(std::uint8_t value) { return link::HexText(std::vector<std::uint8_t>(48, value)); }
std::string Words(std::uint8_t value) {
    DisplayBuffer buffer;
    buffer.fill(value);
    return FormatRegisterValue(buffer);
}
std::string JsonWords(std::uint8_t value) {
    const std::string word = Words(value).substr(0, 8);
    std::string list;
    for (int i = 0; i < 12; ++i) list += (i ? ", \"" : "\"") + word + "\"";
    return "[" + list + "]";
}

class ZelctlLcd : public test::ObjectsFolderTest {
protected:
    void StartSim(const std::vector<std::string>& setups) {
        m_sim = std::make_unique<RunningSim>(setups);
        ASSERT_TRUE(m_sim->Started());
        ASSERT_EQ(::setenv("ZEL_VBUS_DIR", m_sim->Sim().BusDir().c_str(), 1), 0);
    }
    void TearDown() override {
        ::unsetenv("ZEL_VBUS_DIR");
        m_sim.reset();
        test::ObjectsFolderTest::TearDown();
    }
    std::string Control(const std::string& line) { return m_sim->Control(line); }

    std::unique_ptr<RunningSim> m_sim;
};

TEST_F(ZelctlLcd, OneReadingPlainOrJsonOfTheChosenAdapter) {
    StartSim({"id=11111111,board=m0,chip=0x00F25841", "id=2222AAAA,board=m4,chip=0x00F25842"});
    ASSERT_EQ(Control("lcd 0 " + LcdHex(0x11)).substr(0, 2), "ok");
    ASSERT_EQ(Control("lcd 1 " + LcdHex(0x22)).substr(0, 2), "ok");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"lcd", "--adapter", "0"}, "0x00F25841 " + Words(0x11) + "\n"},
        {{"lcd", "--adapter", "1"}, "0x00F25842 " + Words(0x22) + "\n"},
        {{"lcd", "--id", "2222aaaa", "--json"}, "{\"chip\": \"0x00F25842\", \"words\": " + JsonWords(0x22) + "}\n"},
        {{"lcd", "--json", "--id", "0x11111111"}, "{\"chip\": \"0x00F25841\", \"words\": " + JsonWords(0x11) + "}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ProgramResult result = RunProgram(ZELCTL, c.args, {}, 20000);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
    // Each left the target restored (5, 4, 0) and the adapter free for the next.
    ASSERT_EQ(Control("log 0 on").substr(0, 2), "ok");
    EXPECT_EQ(RunProgram(ZELCTL, {"lcd", "--adapter", "0"}).exitStatus, 0);
    EXPECT_NE(Control("log? 0").find("E2000000050000000400000000000000"), std::string::npos);
}

// Every file in the object folder, with what it holds.
std::string ObjectFilesText(const std::string& folder) {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        text += bytes.str();
    }
    return text;
}

// Started with standard input, output or error closed, zelctl opens no lock on that number, so
// what it prints never lands in the adapter's lock (it would corrupt the record other programs
// read): the readings go nowhere, the lock holds none of them, and the adapter is free after.
TEST_F(ZelctlLcd, AClosedStandardStreamNeverTakesALocksPlace) {
    StartSim({"id=11111111,board=m0,chip=0x00F25841"});
    ASSERT_EQ(Control("lcd 0 " + LcdHex(0x11)).substr(0, 2), "ok");
    for (const char* closing : {"<&-", ">&-", "2>&-", ">&- 2>&-"}) {
        SCOPED_TRACE(closing);
        const ProgramResult result =
            RunProgram("/bin/sh", {"-c", std::string("exec \"$0\" lcd --watch ") + closing + " & sleep 2; kill $!; wait $!", ZELCTL},
                       {}, 20000);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const std::string objects = ObjectFilesText(m_folder);
        EXPECT_EQ(objects.find("0x00F25841"), std::string::npos) << "a reading written into an object";
        EXPECT_EQ(objects.find(Words(0x11).substr(0, 8)), std::string::npos) << "a reading written into an object";
        EXPECT_EQ(RunProgram(ZELCTL, {"lcd"}, {}, 20000).exitStatus, 0) << "the adapter is free again";
    }
}

TEST_F(ZelctlLcd, FailuresSayWhyAndExit1) {
    struct Case {
        const char* what;
        std::vector<std::string> setups;
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    const Case cases[] = {
        {"no adapter", {"board=m0,plugged=no"}, {"lcd"}, 1, "zelctl: There is no Zel-Link connected to a USB port.\n"},
        {"no powered target", {"board=m0,power=off"}, {"lcd"}, 1,
         "zelctl: no target answers on the adapter (is the board powered?)\n"},
        {"an unknown core", {"board=m7"}, {"lcd", "--json"}, 1,
         "zelctl: the target cannot be read: Unsupported processor type\n"},
        {"an adapter number past the end", {"board=m0"}, {"lcd", "--adapter", "3"}, 1,
         "zelctl: no adapter 3 (1 found)\n"},
        {"an ID nobody has", {"id=11111111,board=m0"}, {"lcd", "--id", "deadbeef"}, 1,
         "zelctl: no adapter with ID deadbeef (1 found)\n"},
        {"several adapters, none named", {"id=11111111,board=m0", "id=22222222,board=m0"}, {"lcd"}, 2,
         "zelctl: 2 adapters are connected; choose one with --adapter N or --id HEX:\n"},
        {"a family named", {"board=m0"}, {"lcd", "--kind", "8051"}, 2,
         "zelctl: lcd tries both target families: --kind does not apply\n"},
        {"both choices", {"board=m0"}, {"lcd", "--adapter", "0", "--id", "1"}, 2,
         "zelctl: give --adapter or --id, not both\n"},
        {"a bad ID", {"board=m0"}, {"lcd", "--id", "xyz"}, 2, "zelctl: --id takes an adapter ID in hex digits"},
        {"an unknown word", {"board=m0"}, {"lcd", "now"}, 2, "zelctl: unknown argument \"now\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StartSim(c.setups);
        const ProgramResult result = RunProgram(ZELCTL, c.args, {}, 20000);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    }
}

// Another program of the tool family holds the adapter: zelctl says so, in the session's words.
TEST_F(ZelctlLcd, AnAdapterHeldByAnotherProgramIsRefused) {
    StartSim({"id=1A2B3C4D,board=m0"});
    test::ChildProcess holder;
    ASSERT_EQ(holder.Ask("bind 1a2b3c4d"), "ok");
    ASSERT_EQ(holder.Ask("global-lock"), "locked");
    const ProgramResult result = RunProgram(ZELCTL, {"lcd"}, {}, 20000);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("zelctl: ") + kAdapterHeldMessage + "\n");
    // Once it lets go, the same command reads.
    ASSERT_EQ(holder.Ask("global-unlock"), "ok");
    EXPECT_EQ(RunProgram(ZELCTL, {"lcd"}, {}, 20000).exitStatus, 0);
}

class ZelctlLcdWatch : public ZelctlLcd, public ::testing::WithParamInterface<int> {};

TEST_P(ZelctlLcdWatch, ALineForEveryChangeThroughALossUntilTheSignal) {
    StartSim({"board=m0,chip=0x00F25841"});
    ASSERT_EQ(Control("lcd 0 " + LcdHex(0x01)).substr(0, 2), "ok");
    PipedProgram zelctl(ZELCTL, {"lcd", "--watch", "--json"});
    const std::string chip = "{\"chip\": \"0x00F25841\", \"words\": ";
    EXPECT_EQ(zelctl.OutLine(), chip + JsonWords(0x01) + "}");

    ASSERT_EQ(Control("lcd 0 " + LcdHex(0x02)).substr(0, 2), "ok");
    EXPECT_EQ(zelctl.OutLine(), chip + JsonWords(0x02) + "}");

    ASSERT_EQ(Control("power 0 off").substr(0, 2), "ok");
    EXPECT_EQ(zelctl.ErrLine(), "zelctl: Connection Lost.");
    ASSERT_EQ(Control("lcd 0 " + LcdHex(0x03)).substr(0, 2), "ok");
    ASSERT_EQ(Control("power 0 on").substr(0, 2), "ok");
    EXPECT_EQ(zelctl.ErrLine(), "zelctl: connected again");
    EXPECT_EQ(zelctl.OutLine(), chip + JsonWords(0x03) + "}");

    // Unchanged readings print nothing.
    EXPECT_EQ(zelctl.OutLine(300), std::nullopt);
    zelctl.Signal(GetParam());
    EXPECT_EQ(zelctl.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ZelctlLcdWatch, ::testing::ValuesIn(platform::kStopSignals),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string("SIG") + sigabbrev_np(param.param);
                         });

}  // namespace
}  // namespace zel
