// zelctl beside a program that holds the adapter, and with a folder it must refuse: an adapter that
// is there but held is listed as held and refused with the session's "already running" texts, and
// a refused folder is named with why; neither is ever reported as "no adapter".

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ice/session_texts.h"
#include "ice/support/bus_processes.h"
#include "ice/support/program_run.h"
#include "lock/adapter_in_use.h"
#include "platform/vbus_bulk_backend.h"

namespace zel::testing {
namespace {

#ifndef ZELCTL
#error "ZELCTL must name the zelctl program"
#endif

using namespace std::chrono_literals;

constexpr std::uint32_t kDemoId = 0x1A2B3C4D;
// The demo adapter: generation-1 WinUSB with its HID interface 3, an animated board.
const std::string kDemo = "pid=0x5200,serial=W1,id=1A2B3C4D,board=m0-demo";
const std::string kDemoSocket = "W1-VID_0416&PID_5200&MI_00.sock";

const std::string kRefusal = std::string("zelctl: ") + kAdapterHeldMessage + "\n";
const std::string kNoAdapter = std::string("zelctl: ") + kNoAdapterMessage + "\n";

// The commands that take one adapter, each refused alike.
const std::vector<std::vector<std::string>> kOneAdapterCommands = {
    {"id"}, {"read", "0x20000000", "16"}, {"lcd"}, {"blink"}};

bool Within(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class HeldTest : public ProcessesTest {
protected:
    // Every command that takes one adapter is refused as held: the two lines, status 1, nothing
    // on standard output.
    void ExpectEveryCommandRefused(const std::string& refusal, const std::string& why) {
        for (const std::vector<std::string>& command : kOneAdapterCommands) {
            const ProgramResult run = RunProgram(ZELCTL, command);
            EXPECT_EQ(run.exitStatus, 1) << why << ", " << command[0] << ": " << run.err;
            EXPECT_EQ(run.out, "") << why << ", " << command[0];
            EXPECT_EQ(run.err, refusal) << why << ", " << command[0];
        }
    }
};

// The holder is another program with the WinUSB interface open (a WinUSB device takes one holder,
// as zel-segview's does while it mirrors): the open itself is refused.
TEST_F(HeldTest, AWinUsbAdapterAnotherProgramHasOpenIsListedAsHeldAndRefused) {
    StartSim({kDemo});
    platform::VbusBulkBackend otherProgram(Sim().Sim().BusDir());
    platform::BulkOpenResult holder = otherProgram.Open(Path(kDemoSocket));
    ASSERT_EQ(holder.status, platform::OpenStatus::Ok) << holder.error;

    const ProgramResult listed = RunProgram(ZELCTL, {"list"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, "- winusb gen1 vid=0x0416 pid=0x5200 held " + Path(kDemoSocket) + "\n");
    EXPECT_EQ(listed.err, "");
    ExpectEveryCommandRefused(kRefusal, "winusb held");

    holder.device.reset();
    ASSERT_TRUE(Within([&] { return RunProgram(ZELCTL, {"id"}).out == "1a2b3c4d\n"; }, 10s))
        << "taken once the other program let go";
}

// The holder is a second zelctl watching the LCD, which takes the adapter as zel-segview's
// Emulator Mode does: the WinUSB interface and the adapter lock.
TEST_F(HeldTest, AnAdapterAnotherZelctlWatchesIsListedAsHeldAndRefused) {
    StartSim({kDemo});
    ProgramRun watcher(ZELCTL, {"lcd", "--watch"});
    ASSERT_TRUE(Within([] { return IsAdapterInUse(kDemoId); }, 20s)) << "the watcher never took the adapter";

    const ProgramResult listed = RunProgram(ZELCTL, {"list"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out, "- winusb gen1 vid=0x0416 pid=0x5200 held " + Path(kDemoSocket) + "\n");
    ExpectEveryCommandRefused(kRefusal, "a watching zelctl");
    EXPECT_FALSE(watcher.Ended()) << "the watcher was still at work: the test proves nothing";
}

// HID interfaces are shared: there the holder is told by the adapter lock alone, and the commands
// are refused alike; `list` shows the adapter as it is (listing takes no adapter).
TEST_F(HeldTest, AHidAdapterAnotherZelctlWatchesIsRefusedByItsLock) {
    StartSim({"pid=0x5202,serial=H1,id=1A2B3C4D,board=m0-demo"});
    ProgramRun watcher(ZELCTL, {"lcd", "--watch"});
    ASSERT_TRUE(Within([] { return IsAdapterInUse(kDemoId); }, 20s)) << "the watcher never took the adapter";

    const ProgramResult listed = RunProgram(ZELCTL, {"list"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_EQ(listed.out.rfind("0 hid gen1 vid=0x0416 pid=0x5202 fw=", 0), 0u) << listed.out;
    ExpectEveryCommandRefused(kRefusal, "hid lock held");
    EXPECT_FALSE(watcher.Ended());
}

// A bus or objects folder that is not the user's own private folder is refused, and the refusal
// names the folder and why: what the user must mend, not "no adapter".
struct UnsafeCase {
    const char* name;
    bool objects;  // the objects folder (else the bus folder)
    // Spoils the folder; returns the path the programs are then given (empty: not here).
    std::function<std::string(const std::string& folder)> spoil;
    const char* before;  // the reason: this, the path, then `after`
    const char* after;
};

TEST_F(HeldTest, AnUnsafeFolderIsNamedWithWhyInsteadOfNoAdapter) {
    const UnsafeCase cases[] = {
        {"bus open to everyone", false,
         [](const std::string& folder) { return ::chmod(folder.c_str(), 0777) == 0 ? folder : ""; },
         "the virtual USB bus: refusing folder ", ": it is open to other users (mode must be 0700)"},
        {"bus through a symbolic link", false,
         [](const std::string& folder) {
             return ::symlink(folder.c_str(), (folder + "-link").c_str()) == 0 ? folder + "-link" : "";
         },
         "the virtual USB bus: refusing ", ": it is a symbolic link, not a folder"},
        {"bus of another user", false,
         [](const std::string& folder) {
             // Only root can give a folder away; elsewhere the case is left out.
             return ::geteuid() == 0 && ::chown(folder.c_str(), 65534, 65534) == 0 ? folder : "";
         },
         "the virtual USB bus: refusing folder ", ": it belongs to another user"},
        {"objects open to everyone", true,
         [](const std::string& folder) { return ::chmod(folder.c_str(), 0777) == 0 ? folder : ""; },
         "the adapter locks: refusing folder ", ": it is open to other users (mode must be 0700)"},
    };
    StartSim({"pid=0x5202,serial=H1,board=m0"});
    const std::string bus = Sim().Sim().BusDir();
    ASSERT_EQ(RunProgram(ZELCTL, {"id"}).exitStatus, 0) << "the objects folder is made";
    for (const UnsafeCase& c : cases) {
        const std::string folder = c.objects ? m_folder : bus;
        const std::string given = c.spoil(folder);
        if (given.empty()) continue;
        ASSERT_EQ(::setenv(c.objects ? "ZEL_OBJECTS_DIR" : "ZEL_VBUS_DIR", given.c_str(), 1), 0);
        const std::string expected = "zelctl: " + std::string(c.before) + given + c.after + "\n";

        const ProgramResult listed = RunProgram(ZELCTL, {"list"});
        EXPECT_EQ(listed.exitStatus, 1) << c.name;
        EXPECT_EQ(listed.err.substr(listed.err.size() - std::min(listed.err.size(), expected.size())), expected)
            << c.name << ": " << listed.err;
        for (const std::vector<std::string>& command : kOneAdapterCommands) {
            const ProgramResult run = RunProgram(ZELCTL, command);
            EXPECT_EQ(run.exitStatus, 1) << c.name << ", " << command[0];
            EXPECT_EQ(run.err, expected) << c.name << ", " << command[0];
            EXPECT_NE(run.err, kNoAdapter);
        }

        ::unlink((folder + "-link").c_str());
        ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        ASSERT_EQ(::setenv("ZEL_VBUS_DIR", bus.c_str(), 1), 0);
        ASSERT_EQ(::setenv("ZEL_OBJECTS_DIR", m_folder.c_str(), 1), 0);
        EXPECT_EQ(RunProgram(ZELCTL, {"id"}).exitStatus, 0) << c.name << ": mended, the adapter is found again";
    }
}

}  // namespace
}  // namespace zel::testing
