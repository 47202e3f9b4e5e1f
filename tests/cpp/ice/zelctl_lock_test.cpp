// zelctl takes an adapter as zel-segview does: the choice among several adapters on the command
// line, the adapter lock held while it works (a second program is refused, and takes the adapter
// once the first has ended, also when it was killed), and `zelctl blink`, seen by the simulator.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ice/session_texts.h"
#include "ice/support/bus_processes.h"
#include "ice/support/program_run.h"
#include "lock/adapter_in_use.h"

namespace zel::testing {
namespace {

#ifndef ZELCTL
#error "ZELCTL must name the zelctl program"
#endif

using namespace std::chrono_literals;

// A is kA's ID as a number, for asking whether some process holds kA's adapter lock; kA and kB
// differ only in ID and are started in that order, so kA is adapter 0 and kB adapter 1.
constexpr std::uint32_t A = 0x1A2B3C4D;
const std::string kA = "pid=0x5202,id=1A2B3C4D,board=m0";
const std::string kB = "pid=0x5202,id=00C0FFEE,board=m0";

// The whole standard error a refused program must write: the program prefix, the session's held
// message and one line feed, compared in full so any extra line fails.
const std::string kRefusal = std::string("zelctl: ") + kAdapterHeldMessage + "\n";

// With two adapters and no choice, zelctl exits 2 and lists them; only the start of standard error
// is fixed because each listed line goes on past "hid " with text these cases do not pin down.
TEST_F(ProcessesTest, ZelctlWithSeveralAdaptersNeedsOneNamed) {
    StartSim({kA, kB});
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string errStart;  // the start of standard error
    };
    // An index past the end ("2" of 2 found) or an unknown ID gives status 1; a valid index or ID
    // prints that adapter's ID with status 0.
    for (const Case& c : {
             Case{{"id"}, 2, "", "zelctl: 2 adapters are connected; choose one with --adapter N or --id HEX:\n  0 1a2b3c4d hid "},
             Case{{"id", "--adapter", "1"}, 0, "00c0ffee\n", ""},
             Case{{"id", "--id", "1a2b3c4d"}, 0, "1a2b3c4d\n", ""},
             Case{{"id", "--adapter", "2"}, 1, "", "zelctl: no adapter 2 (2 found)\n"},
             Case{{"id", "--id", "deadbeef"}, 1, "", "zelctl: no adapter with ID deadbeef (2 found)\n"},
         }) {
        const ProgramResult run = RunProgram(ZELCTL, c.arguments);
        // Labels each case in failure messages, "--adapter 1" for {"id", "--adapter", "1"} and
        // "none" for {"id"}; every case has one or three arguments, so index 2 exists whenever
        // size is above 1.
        const std::string shown = c.arguments.size() > 1 ? c.arguments[1] + " " + c.arguments[2] : "none";
        EXPECT_EQ(run.exitStatus, c.status) << shown << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << shown;
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart) << shown;
        // errStart stops inside the first listed line, so adapter 1's line is looked for
        // separately.
        if (c.status == 2) {
            EXPECT_NE(run.err.find("\n  1 00c0ffee hid "), std::string::npos) << run.err;
        }
    }
    // Checked once after all five runs: none of them left kA's lock held.
    EXPECT_FALSE(IsAdapterInUse(A)) << "every run let its adapter go";
}

// A single adapter needs no choice, yet a name that does not match it is still refused; the ID "1"
// comes back padded to eight hex digits, 00000001.
TEST_F(ProcessesTest, ZelctlWithOneAdapterChecksTheNameItWasGiven) {
    StartSim({kA});
    EXPECT_EQ(RunProgram(ZELCTL, {"id"}).out, "1a2b3c4d\n");
    const ProgramResult wrongIndex = RunProgram(ZELCTL, {"id", "--adapter", "1"});
    EXPECT_EQ(wrongIndex.exitStatus, 1);
    EXPECT_EQ(wrongIndex.err, "zelctl: no adapter 1 (1 found)\n");
    const ProgramResult wrongId = RunProgram(ZELCTL, {"id", "--id", "1"});
    EXPECT_EQ(wrongId.exitStatus, 1);
    EXPECT_EQ(wrongId.err, "zelctl: no adapter with ID 00000001 (1 found)\n");
    EXPECT_FALSE(IsAdapterInUse(A));
}

// Adapter 1's LED history shows entries while adapter 0's reads "0 0", so only the adapter named
// by ID flashed, as the separate simulator process saw it.
TEST_F(ProcessesTest, ZelctlBlinkFlashesTheNamedAdapterAsAnotherProcessSees) {
    StartSim({kA, kB});
    const ProgramResult run = RunProgram(ZELCTL, {"blink", "--id", "00c0ffee"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Sim().Control("leds-history? 1"), "8 0F0F0F0F0\nok\n");
    EXPECT_EQ(Sim().Control("leds-history? 0"), "0 0\nok\n");
}

// Waits until another process holds adapter `id`'s lock.
bool HeldWithin(std::uint32_t id, std::chrono::milliseconds limit) {
    // Polls every 10 ms until the lock is held or the limit passes; the other program starts on
    // its own, so its lock appears only some time later.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!IsAdapterInUse(id)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The first program's 8192-byte read under slow replies keeps it holding kA while a second one is
// refused with status 1 and no output.
TEST_F(ProcessesTest, ASecondZelctlIsRefusedWhileTheFirstHoldsTheAdapterAndTakesItAfterwards) {
    StartSim({kA});
    // Slow replies keep the first one at its long read for seconds.
    ASSERT_EQ(Sim().Control("fault 0 slow 40"), "ok\n");
    {
        ProgramRun first(ZELCTL, {"read", "0x20000000", "8192"});
        ASSERT_TRUE(HeldWithin(A, 20s));
        const ProgramResult second = RunProgram(ZELCTL, {"id"});
        EXPECT_EQ(second.exitStatus, 1);
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err, kRefusal);
        EXPECT_FALSE(first.Ended()) << "the first was still at work: the test proves nothing";
        // The fault is cleared before Wait so the first program's read can finish and it exits 0.
        ASSERT_EQ(Sim().Control("fault 0 none"), "ok\n");
        const ProgramResult firstDone = first.Wait();
        EXPECT_EQ(firstDone.exitStatus, 0) << firstDone.err;
    }
    // The first program has ended once the block closes, so the lock is free and `id` succeeds.
    const ProgramResult after = RunProgram(ZELCTL, {"id"});
    EXPECT_EQ(after.exitStatus, 0) << after.err;
    EXPECT_EQ(after.out, "1a2b3c4d\n");
}

TEST_F(ProcessesTest, ASecondZelctlTakesTheAdapterOfAKilledFirst) {
    StartSim({kA});
    ASSERT_EQ(Sim().Control("fault 0 slow 40"), "ok\n");
    {
        ProgramRun first(ZELCTL, {"read", "0x20000000", "8192"});
        ASSERT_TRUE(HeldWithin(A, 20s));
        EXPECT_EQ(RunProgram(ZELCTL, {"id"}).err, kRefusal);
    }  // killed with SIGKILL, holding the adapter lock
    // The fault is cleared only after the kill; the killed program never let go of the lock
    // itself, yet the next `id` must take the adapter.
    ASSERT_EQ(Sim().Control("fault 0 none"), "ok\n");
    const ProgramResult after = RunProgram(ZELCTL, {"id"});
    EXPECT_EQ(after.exitStatus, 0) << after.err;
    EXPECT_EQ(after.out, "1a2b3c4d\n");
}

}  // namespace
}  // namespace zel::testing
