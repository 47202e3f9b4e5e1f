// Separate processes on the same adapters: two programs sharing one HID adapter, and zelctl.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <sstream>

#include "ice/support/bus_processes.h"
#include "ice/support/program_run.h"

namespace zel::testing {
namespace {

#ifndef ZEL_TRANSACT_CHILD
#error "ZEL_TRANSACT_CHILD must name the transaction child program"
#endif
#ifndef ZELCTL
#error "ZELCTL must name the zelctl program"
#endif
#if !defined(ZEL_ADAPTER_SIM) || !defined(ZEL_OBJECTS_CHILD)
#error "ZEL_ADAPTER_SIM and ZEL_OBJECTS_CHILD must name the simulator and the objects child"
#endif

TEST_F(ProcessesTest, TwoProgramsOnOneHidAdapterEachAcceptOnlyTheirOwnReplies) {
    StartSim({"pid=0x5202,board=m0"});
    constexpr int kTransactions = 3000;
    ProgramRun first(ZEL_TRANSACT_CHILD, {"0", std::to_string(kTransactions)});
    ProgramRun second(ZEL_TRANSACT_CHILD, {"1", std::to_string(kTransactions)});
    const ProgramResult a = first.Wait(120000);
    const ProgramResult b = second.Wait(120000);
    EXPECT_EQ(a.out, "ok " + std::to_string(kTransactions) + "\n") << a.err;
    EXPECT_EQ(b.out, "ok " + std::to_string(kTransactions) + "\n") << b.err;
    EXPECT_EQ(a.exitStatus, 0);
    EXPECT_EQ(b.exitStatus, 0);
}

TEST_F(ProcessesTest, ZelctlListsEveryAdapterInGlobalOrder) {
    StartSim({"pid=0x5200,serial=W1,fw=7101", "pid=0x5202,serial=H1,fw=7102", "pid=0x511B,serial=H0,fw=6103",
              "pid=0x511C,serial=B0,fw=6104"});
    EXPECT_EQ(Sim().Control("fault 1 error 4"), "ok\n");  // its firmware query fails: "-"
    const ProgramResult listed = RunProgram(ZELCTL, {"list"});
    EXPECT_EQ(listed.exitStatus, 0);
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(listed.out,
              "0 winusb gen1 vid=0x0416 pid=0x5200 fw=7101 " + Path("W1-VID_0416&PID_5200&MI_00.sock") + "\n" +
              "1 hid gen1 vid=0x0416 pid=0x5202 fw=- " + Path("H1-VID_0416&PID_5202&MI_03.sock") + "\n" +
              "2 bulk gen0 vid=0x0416 pid=0x511c fw=6104 " + Path("B0-VID_0416&PID_511C&MI_00.sock") + "\n" +
              "3 hid gen0 vid=0x0416 pid=0x511b fw=6103 " + Path("H0-VID_0416&PID_511B&MI_00.sock") + "\n");
}

TEST_F(ProcessesTest, ZelctlSaysWhyATransferFailed) {
    StartSim({"pid=0x5202,serial=H1"});
    EXPECT_EQ(Sim().Control("fault 0 short 1"), "ok\n");  // replies carry their tag and nothing more
    const ProgramResult listed = RunProgram(ZELCTL, {"list"});
    EXPECT_EQ(listed.exitStatus, 0);
    EXPECT_EQ(listed.out, "0 hid gen1 vid=0x0416 pid=0x5202 fw=- " + Path("H1-VID_0416&PID_5202&MI_03.sock") + "\n");
    EXPECT_EQ(listed.err, "zelctl: adapter 0: ICE read error or time-out. (malformed reply)\n");
    const ProgramResult traced = RunProgram(ZELCTL, {"list"}, {"ZEL_PACKET_TRACE=1"});
    EXPECT_NE(traced.err.find("zel-usb hid gen1 < malformed reply\n"), std::string::npos) << traced.err;
}

TEST_F(ProcessesTest, ZelctlListsNothingWhenNothingIsPlugged) {
    StartSim({"pid=0x5202,plugged=no"});
    const ProgramResult listed = RunProgram(ZELCTL, {"list"});
    EXPECT_EQ(listed.exitStatus, 0);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "");
}

TEST_F(ProcessesTest, ThePacketTraceWritesEachPacketTrimmedAndOnlyWhenAsked) {
    StartSim({"pid=0x5202,serial=H1,fw=7102"});
    const ProgramResult quiet = RunProgram(ZELCTL, {"list"}, {"ZEL_PACKET_TRACE=0"});
    EXPECT_EQ(quiet.err, "");
    const ProgramResult traced = RunProgram(ZELCTL, {"list"}, {"ZEL_PACKET_TRACE=1"});
    EXPECT_EQ(traced.out, quiet.out);
    std::istringstream lines(traced.err);
    std::vector<std::string> trace;
    for (std::string line; std::getline(lines, line);) trace.push_back(line);
    // The firmware query twice: one full packet of 0xFF out, 24 bytes back, each time.
    ASSERT_EQ(trace.size(), 4u) << traced.err;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string tag = "0" + std::to_string(pass + 1);
        std::string out = "zel-usb hid gen1 > 64: " + tag + " 00 3d";
        for (int i = 0; i < 61; ++i) out += " ff";
        EXPECT_EQ(trace[static_cast<std::size_t>(2 * pass)], out);
        const std::string& in = trace[static_cast<std::size_t>(2 * pass + 1)];
        EXPECT_EQ(in.rfind("zel-usb hid gen1 < 64: " + tag + " 00 18 be 1b 00 00", 0), 0u) << in;
        EXPECT_EQ(in.size(), std::string("zel-usb hid gen1 < 64:").size() + 3 * (3 + 24)) << in;
    }
}

// ---- One meeting place per user ---------------------------------------------------------------

// Run as `sh -c SCRIPT sh SIM TRANSACT OBJECTS COUNT` as pid 1 of private user, mount and pid
// namespaces: a /tmp of its own (so neither the user's real folders nor other test runs are
// touched), and every process goes when the script ends. The programs start with three different
// environments (as a desktop session, cron, su or a service start them), none of them naming a
// folder. Exit 77: the namespace could not be made here.
constexpr const char* kMeetingScript = R"sh(
count="$4"
# The programs may live under /tmp (a build in a clone there): the new /tmp hides them, so they
# are kept open and copied into it.
exec 5<"$1" 6<"$2" 7<"$3"
mount -t tmpfs -o mode=1777 zel-meeting /tmp || exit 77
mkdir /tmp/bin
cat <&5 >/tmp/bin/sim; cat <&6 >/tmp/bin/transact; cat <&7 >/tmp/bin/objects
exec 5<&- 6<&- 7<&-
chmod 0755 /tmp/bin/sim /tmp/bin/transact /tmp/bin/objects
sim=/tmp/bin/sim; transact=/tmp/bin/transact; objects=/tmp/bin/objects
uid=$(id -u)
mkdir -m 0700 /tmp/runtime
bare() { env -u ZEL_VBUS_DIR -u ZEL_OBJECTS_DIR -u XDG_RUNTIME_DIR -u TMPDIR "$@"; }
desktop() { bare XDG_RUNTIME_DIR=/tmp/runtime TMPDIR=/tmp/runtime "$@"; }
cron() { bare HOME=/ "$@"; }
bare XDG_RUNTIME_DIR=/run/user/4242 "$sim" --adapter pid=0x5202,board=m0 2>/tmp/sim.err &
simulator=$!
tries=0
until cron "$sim" --probe; do
  tries=$((tries + 1))
  if [ "$tries" -gt 1000 ] || ! kill -0 "$simulator" 2>/dev/null; then
    echo "no simulator: $(cat /tmp/sim.err)"; exit 1
  fi
  sleep 0.01
done
desktop "$transact" 0 "$count" >/tmp/first 2>&1 &
first=$!
cron "$transact" 1 "$count" >/tmp/second 2>&1 &
second=$!
wait "$first"; echo "first: $(cat /tmp/first)"
wait "$second"; echo "second: $(cat /tmp/second)"
mkfifo /tmp/to-holder /tmp/from-holder
desktop "$objects" </tmp/to-holder >/tmp/from-holder &
exec 3>/tmp/to-holder 4</tmp/from-holder
echo "bind 1A2B3C4D" >&3; read -r reply <&4
echo "global-lock" >&3; read -r reply <&4; echo "holder: $reply"
echo "other: $(printf 'bind 1A2B3C4D
global-lock
' | cron "$objects" | tail -n 1)"
for folder in objects vbus; do
  if flock --exclusive --nonblock "/tmp/zel-$folder-$uid" true; then echo "$folder: cleanable"; else echo "$folder: held"; fi
done
echo quit >&3
echo "in /tmp: $(cd /tmp && ls -d zel-* | tr '
' ' ')"
echo "in the runtime folder: $(ls -A /tmp/runtime | tr '
' ' ')"
)sh";

TEST(MeetingPlaceTest, TwoProcessesWithDifferentEnvironmentsMeetOnOneAdapter) {
    constexpr const char* kUnshare = "/usr/bin/unshare";
    if (::access(kUnshare, X_OK) != 0) GTEST_SKIP() << "no " << kUnshare;
    const ProgramResult run = RunProgram(
        kUnshare,
        {"--map-root-user", "--mount", "--pid", "--fork", "--kill-child", "--mount-proc", "sh", "-c", kMeetingScript,
         "sh", ZEL_ADAPTER_SIM, ZEL_TRANSACT_CHILD, ZEL_OBJECTS_CHILD, "2000"},
        {}, 120000);
    if (run.exitStatus == 77 || run.err.find("unshare failed") != std::string::npos) {
        GTEST_SKIP() << "private namespaces are not allowed here: " << run.err;
    }
    EXPECT_EQ(run.out,
              "first: ok 2000\n"  // one command area: neither took a reply meant for the other
              "second: ok 2000\n"
              "holder: locked\n"
              "other: refused\n"  // one adapter lock
              "objects: held\n"   // kept from temporary-file cleaners while in use
              "vbus: held\n"
              "in /tmp: zel-objects-0 zel-vbus-0 \n"
              "in the runtime folder: \n")
        << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}

}  // namespace
}  // namespace zel::testing
