// zelctl's tools on one adapter (id, read, write, word), run as the separate program they are,
// against the simulator: what they print, what they send, and how they fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ice/support/bus_processes.h"
#include "ice/support/command_log.h"
#include "ice/support/program_run.h"

namespace zel::testing {
namespace {

#ifndef ZELCTL
#error "ZELCTL must name the zelctl program"
#endif

// A Cortex-M0 board on a generation-1 HID adapter, an 8051-class board on a generation-0 one.
const std::initializer_list<std::string> kBoards = {"pid=0x5202,id=1A2B3C4D,board=m0",
                                                    "pid=0x511B,id=00C0FFEE,board=8051"};

// One tool run: its arguments, its exact standard output, and the first commands it must have
// sent, read from the log of `adapter` ("0" or "1", as in "log? N").
struct ToolCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* out;
    // Built with LogLine from the same command builders the tool uses; an empty list checks only
    // that a firmware query was logged.
    std::vector<std::string> sent;  // the start of what the command log holds after the firmware query
    const char* adapter = "0";      // the adapter whose log that is
};
// Gives gtest the case's name when it prints a failing parameter.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }

class ZelctlToolTest : public ProcessesTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ZelctlToolTest, PrintsWhatItReadsAndConnectsAsTheMirrorDoes) {
    const ToolCase& c = GetParam();
    StartSim(kBoards);
    // These bytes fix the expected output: the word at 0x20000004 is 44 55 66 77, printed
    // little-endian as 77665544, and 17 bytes from 0x20000001 run 11..ff then 42 at 0x20000010,
    // with one more 42 at 0x20000011 on a second line.
    ASSERT_EQ(Sim().Control("mem 0 0x20000000 00112233445566778899AABBCCDDEEFF4242"), "ok\n");
    for (const char* adapter : {"0", "1"}) ASSERT_EQ(Sim().Control(std::string("log ") + adapter + " on"), "ok\n");
    const ProgramResult run = RunProgram(ZELCTL, c.arguments);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, c.out);
    std::vector<std::string> log = LogLines(Sim().Control(std::string("log? ") + c.adapter));
    // What the tool sent follows the last firmware-information query (the open identifies the
    // adapter first, then asks for its firmware).
    const auto lastQuery = std::find_if(log.rbegin(), log.rend(), [](const std::string& line) {
        // A log line made only of 'F' characters is a packet of 0xFF bytes; searching from the
        // back finds the last such query.
        return line.find_first_not_of('F') == std::string::npos;  // a packet of 0xFF bytes
    });
    ASSERT_NE(lastQuery, log.rend());
    // lastQuery.base() is the forward position just after that query, so erasing up to it drops
    // the query and everything before it.
    log.erase(log.begin(), lastQuery.base());
    ASSERT_GE(log.size(), c.sent.size());
    // Only the first sent.size() lines are compared; anything logged after them is allowed.
    log.resize(c.sent.size());
    EXPECT_EQ(log, c.sent);
}

// The Cortex-M cases connect with 0xA2 {1000, 0x400, 3300, 1, 0}, the 8051 case with {1, 0x800,
// 3300, 1, 0}; word then sends a 0xB9 batch and read a 0xB7. The address 536870913 is 0x20000001
// in decimal, the read start printed back in hex.
INSTANTIATE_TEST_SUITE_P(
    Tools, ZelctlToolTest,
    ::testing::Values(
        ToolCase{"id", {"id", "--adapter", "0"}, "1a2b3c4d\n", {}},
        ToolCase{"id_by_id", {"id", "--id", "00c0ffee"}, "00c0ffee\n", {}, "1"},
        ToolCase{"id_of_adapter_1", {"id", "--adapter", "1"}, "00c0ffee\n", {}, "1"},
        ToolCase{"word",
                 {"word", "0x20000004", "--id", "1A2B3C4D"},
                 "77665544\n",
                 {LogLine(Command(0xA2, {1000, 0x400, 3300, 1, 0})),
                  LogLine(BatchCommand(0xB9, {{0x20000004, 0, 0xFFFFFFFF}}, false, true))}},
        ToolCase{"read_two_lines",
                 {"read", "536870913", "17", "--adapter", "0"},
                 "20000001: 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 42\n20000011: 42\n",
                 {LogLine(Command(0xA2, {1000, 0x400, 3300, 1, 0})), LogLine(Command(0xB7, {0x20000001, 17}))}},
        ToolCase{"read_8051_register",
                 {"read", "0x200000FB", "1", "--kind", "8051", "--adapter", "1"},
                 "200000fb: 00\n",
                 {LogLine(Command(0xA2, {1, 0x800, 3300, 1, 0})), LogLine(Command(0xB7, {0x200000FB, 1}))},
                 "1"}),
    [](const auto& param) { return std::string(param.param.name); });

// The hex digits are taken in either case ("CAFEbabe01") and read back by the simulator in upper
// case; a write prints nothing on success, on both the Cortex-M adapter and the 8051 one.
TEST_F(ProcessesTest, ZelctlWriteLandsInTargetMemory) {
    StartSim(kBoards);
    const ProgramResult run = RunProgram(ZELCTL, {"write", "0x20000100", "CAFEbabe01", "--adapter", "0"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Sim().Control("mem? 0 0x20000100 5"), "CAFEBABE01\nok\n");
    const ProgramResult on8051 = RunProgram(ZELCTL, {"write", "0x200000FB", "07", "--kind", "8051", "--adapter", "1"});
    EXPECT_EQ(on8051.exitStatus, 0) << on8051.err;
    EXPECT_EQ(Sim().Control("mem? 1 0x200000FB 1"), "07\nok\n");
}

TEST_F(ProcessesTest, ZelctlToolsReportAdapterErrorsWithStatus1) {
    // The second adapter is not plugged, so only one is found and "--adapter 1" is refused as "(1
    // found)"; reading with --kind 8051 from the Cortex-M0 board fails with the ICE's own error
    // text.
    StartSim({"pid=0x5202,board=m0", "pid=0x511B,plugged=no"});
    struct Case {
        std::vector<std::string> arguments;
        const char* err;
    };
    for (const Case& c : {Case{{"id", "--adapter", "1"}, "zelctl: no adapter 1 (1 found)\n"},
                          Case{{"read", "0", "4", "--kind", "8051"},  // not the board's family
                               "zelctl: ICE: Cmd error - Wait core register access timeout.\n"}}) {
        const ProgramResult run = RunProgram(ZELCTL, c.arguments);
        EXPECT_EQ(run.exitStatus, 1) << c.arguments[0];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // An adapter that is there but answers with broken replies is no missing adapter: what failed is
    // said, as `list` says it.
    ASSERT_EQ(Sim().Control("fault 0 short 2"), "ok\n");
    // Broken replies must name the adapter and the malformed reply, never the "no Zel-Link" text
    // of a missing adapter.
    const ProgramResult broken = RunProgram(ZELCTL, {"id"});
    EXPECT_EQ(broken.exitStatus, 1);
    EXPECT_EQ(broken.err.find("There is no Zel-Link"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("adapter "), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("does not answer: ICE read error or time-out. (malformed reply)"), std::string::npos)
        << broken.err;
    // The fault is cleared first so the unplug cases below fail only because nothing is plugged
    // in.
    ASSERT_EQ(Sim().Control("fault 0 none"), "ok\n");

    ASSERT_EQ(Sim().Control("unplug 0"), "ok\n");
    // With adapter 0 unplugged no adapter is left, and each of `id`, `word` and `write` gives the
    // same no-adapter line with status 1.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"id"}, std::vector<std::string>{"word", "0"}, std::vector<std::string>{"write", "0", "00"}}) {
        const ProgramResult run = RunProgram(ZELCTL, arguments);
        EXPECT_EQ(run.exitStatus, 1) << arguments[0];
        EXPECT_EQ(run.err, "zelctl: There is no Zel-Link connected to a USB port.\n") << arguments[0];
    }
}

// Each wrong usage gives status 2, nothing on standard output, the reason and then the usage; the
// log is switched on beforehand to show that none of these runs sent anything.
TEST_F(ProcessesTest, ZelctlRefusesWrongUsageWithStatus2AndTheUsage) {
    StartSim({"pid=0x5202,board=m0"});
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;  // "" for none
    };
    for (const Case& c : {Case{{}, ""},
                          Case{{"frob"}, "zelctl: unknown command \"frob\"\n"},
                          Case{{"list", "0"}, "zelctl: list takes no arguments\n"},
                          Case{{"id", "7"}, "zelctl: id takes 0 argument(s)\n"},
                          Case{{"read", "0x1"}, "zelctl: read takes 2 argument(s)\n"},
                          Case{{"read", "x1", "4"}, "zelctl: ADDRESS must be a number of at most 32 bits (decimal, or "
                                                    "hex after 0x), not \"x1\"\n"},
                          Case{{"read", "0", "0x100000000"}, "zelctl: LENGTH must be a number of at most 32 bits "
                                                             "(decimal, or hex after 0x), not \"0x100000000\"\n"},
                          Case{{"read", "0xFFFFFFFF", "2"}, "zelctl: the range runs past the end of the address space\n"},
                          Case{{"write", "0", "abc"}, "zelctl: HEXBYTES must be hex digits, two a byte (for example "
                                                      "0a1b2c)\n"},
                          Case{{"write", "0", ""}, "zelctl: HEXBYTES must be hex digits, two a byte (for example "
                                                   "0a1b2c)\n"},
                          Case{{"word", "0", "--kind", "8051"}, "zelctl: word takes no --kind\n"},
                          Case{{"read", "0", "4", "--kind", "arm"}, "zelctl: --kind takes cortex-m or 8051, not \"arm\"\n"},
                          Case{{"id", "--adapter"}, "zelctl: --adapter needs a value\n"},
                          Case{{"id", "--adapter", "-1"}, "zelctl: --adapter takes an adapter index, not \"-1\"\n"},
                          Case{{"id", "--verbose", "1"}, "zelctl: unknown option --verbose\n"},
                          Case{{"id", "--id", "0x1g"}, "zelctl: --id takes an adapter ID in hex digits, not \"0x1g\"\n"},
                          // What the user typed comes back printable: no raw line feed or escape.
                          Case{{"id", "--id\n5a"}, "zelctl: --id\\x0A5a needs a value\n"},
                          Case{{"read", "0x2\x1b[31m", "4"}, "zelctl: ADDRESS must be a number of at most 32 bits "
                                                          "(decimal, or hex after 0x), not \"0x2\\x1B[31m\"\n"},
                          Case{{"id", "--id", "1", "--adapter", "0"}, "zelctl: give --adapter or --id, not both\n"}}) {
        const ProgramResult run = RunProgram(ZELCTL, c.arguments);
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(run.exitStatus, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        // With reason "" the compared prefix is empty, so the no-argument case is checked only for
        // the usage lines.
        EXPECT_EQ(run.err.substr(0, std::string(c.reason).size()), c.reason) << shown;
        EXPECT_NE(run.err.find("usage: zelctl list\n"), std::string::npos) << shown;
        EXPECT_NE(run.err.find("zelctl read ADDRESS LENGTH [--kind cortex-m|8051] [--adapter N | --id HEX]\n"),
                  std::string::npos)
            << shown;
    }
    // An answer of "ok" alone means the log is empty: no command reached the adapter.
    EXPECT_EQ(Sim().Control("log? 0"), "ok\n") << "nothing was sent";
    // --help prints the usage on standard output with status 0, unlike the refusals above, which
    // write it to standard error with status 2.
    const ProgramResult help = RunProgram(ZELCTL, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("zelctl blink [--adapter N | --id HEX]\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("zelctl lcd [--adapter N | --id HEX] [--watch] [--json]\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("no other program drives it meanwhile"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace zel::testing
