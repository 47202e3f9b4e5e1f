// The zel-adapter-sim program itself, in a process of its own: it publishes, answers its control
// socket, refuses a bus folder others can reach, and cleans up when it is told to stop.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/vbus_hid_backend.h"
#include "platform/vbus_greeting.h"
#include "platform/vbus_layout.h"
#include "sim/support/temp_dir.h"

namespace zel::testing {
namespace {

// Without ZEL_TEST_BINARY_DIR, the program is looked for in the current directory.
std::string ProgramPath() {
    const char* dir = std::getenv("ZEL_TEST_BINARY_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/zel-adapter-sim";
}

// One run of the program; its standard error goes to a file we can read.
class Program {
public:
    // `maxDescriptors`: the program's limit on open file descriptors (0: the test's own).
    Program(const std::vector<std::string>& arguments, const std::string& errorFile, rlim_t maxDescriptors = 0) {
        // In the child, the limit is set, standard error is redirected and the program is
        // executed. Exit code 126 means setrlimit failed and 127 means execv failed, so the parent
        // can tell either from a refusal by the program itself.
        m_pid = ::fork();
        if (m_pid == 0) {
            if (maxDescriptors != 0) {
                // Both the soft and the hard limit are set, so the program cannot raise its own
                // limit back up.
                const rlimit limit{maxDescriptors, maxDescriptors};
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
            }
            const std::string program = ProgramPath();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            // The program's standard error goes into errorFile. Opening it with "w" empties the
            // file, so a reused file shows only this run.
            std::freopen(errorFile.c_str(), "w", stderr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~Program() {
        // If no Wait has reaped the child, it is killed with SIGKILL, which gives it no chance to
        // clean up. ABusLeftByAKilledSimulatorIsTakenOver relies on this to leave stale bus files.
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // The exit code, or -1 when it did not end within the time.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // The child is polled every 10 ms without blocking until the limit runs out. If it never
        // ends, -1 is returned and the destructor kills it.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                // A normal exit returns its status, and death by a signal returns 128 plus the
                // signal number, so SIGKILL gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void Signal(int signal) { ::kill(m_pid, signal); }
    // Pid is read by CpuSeconds to find the child's /proc entry.
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// ReadFile returns an empty string when the file cannot be opened, so find on its result simply
// fails.
std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[512];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// Sends control lines and returns everything the program answered.
std::string Control(const std::string& path, const std::string& lines) {
    // Connecting is retried up to 500 times, 10 ms apart, about five seconds in all, while the
    // program starts and creates its socket.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // not up yet
            continue;
        }
        // A 10 second receive timeout makes recv return, so a program that never answers ends the
        // loop.
        const timeval limit{10, 0};  // a program that never answers fails the test, not the run
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        std::string answer;
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        return answer;
    }
    // The fallback text contains no "ok", so checks for "ok" fail when the socket never came up.
    return "no control socket";
}

// BusFiles counts the folder's entries. The error_code overload makes a missing folder count as 0
// instead of throwing.
std::size_t BusFiles(const std::string& bus) {
    std::size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(bus, ignored)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(Program, RunsControlledAndCleansUpOnSigterm) {
    TempDir dir;
    const std::string bus = dir / "bus";
    const std::string control = dir / "ctl";
    // "--demo" supplies adapter 0, and the --adapter option adds adapter 1.
    Program program({"--bus", bus, "--control", control, "--demo", "--adapter", "pid=0x511C,board=8051"},
                    dir / "stderr");
    // The control lines run in order: list, unplug adapter 1, then count adapter 0's commands,
    // which is still 0.
    const std::string list = Control(control, "list\nunplug 1\ncount? 0\n");
    EXPECT_NE(list.find("0 vid=0x0416 pid=0x5200 gen=1"), std::string::npos) << list;
    EXPECT_NE(list.find("board=m0 power=on demo=on plugged=yes"), std::string::npos) << list;
    EXPECT_NE(list.find("1 vid=0x0416 pid=0x511C gen=0"), std::string::npos) << list;
    // The answers must end as list's "ok", unplug's "ok", then count's "0" followed by "ok".
    EXPECT_NE(list.find("ok\nok\n0\nok\n"), std::string::npos) << list;
    // With adapter 1 unplugged, only adapter 0's four files remain: a socket and a description for
    // each of its two interfaces.
    EXPECT_EQ(BusFiles(bus), 4u) << "adapter 0: WinUSB and HID, each a socket and a description";

    std::vector<platform::HidDeviceInfo> hids;
    platform::ListingError error;
    // Enumerating through the HID backend on the same folder must find exactly one HID device,
    // adapter 0's interface 3.
    ASSERT_TRUE(platform::VbusHidBackend(bus).Enumerate(hids, error)) << error.reason;
    ASSERT_EQ(hids.size(), 1u);
    EXPECT_EQ(hids[0].interfaceNumber, 3);

    // After SIGTERM, the program must exit with 0, empty the bus folder, remove its control socket
    // and report the adapter count on standard error.
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(BusFiles(bus), 0u) << "every device unplugged";
    struct stat info {};
    EXPECT_NE(::lstat(control.c_str(), &info), 0) << "control socket removed";
    EXPECT_NE(ReadFile(dir / "stderr").find("2 adapter(s) on " + bus), std::string::npos);
}

TEST(Program, ProbeTellsWhetherTheBusIsServed) {
    TempDir dir;
    const std::string bus = dir / "bus";
    // With no bus folder yet, the probe answers with exit code 1.
    Program empty({"--probe", "--bus", bus}, dir / "e1");
    EXPECT_EQ(empty.Wait(), 1) << "no folder yet";

    Program running({"--bus", bus, "--control", dir / "ctl", "--demo"}, dir / "e2");
    // The control exchange waits until the running program is up, so the next probe does not race
    // its start.
    ASSERT_NE(Control(dir / "ctl", "list\n").find("ok"), std::string::npos);
    Program probe({"--probe", "--bus", bus}, dir / "e3");
    EXPECT_EQ(probe.Wait(), 0);
    // After SIGINT, the program must stop and clean up as it does for SIGTERM, so a later probe
    // finds nothing served.
    running.Signal(SIGINT);
    EXPECT_EQ(running.Wait(), 0);
    Program after({"--probe", "--bus", bus}, dir / "e4");
    EXPECT_EQ(after.Wait(), 1);
}

TEST(Program, ABusLeftByAKilledSimulatorIsTakenOver) {
    TempDir dir;
    const std::string bus = dir / "bus";
    {
        Program killed({"--bus", bus, "--control", dir / "ctl", "--demo"}, dir / "e1");
        ASSERT_NE(Control(dir / "ctl", "list\n").find("ok"), std::string::npos);
    }  // SIGKILL: its files stay behind
    EXPECT_EQ(BusFiles(bus), 4u);
    Program next({"--bus", bus, "--control", dir / "ctl", "--demo"}, dir / "e2");
    // If the takeover fails, the new program's standard error is printed with the failure.
    EXPECT_NE(Control(dir / "ctl", "list\n").find("plugged=yes"), std::string::npos) << ReadFile(dir / "e2");
    next.Signal(SIGTERM);
    EXPECT_EQ(next.Wait(), 0);
}

// CPU time (user and system) the process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
    // The stat line is "pid (name) fields...". Cutting after the last ")" and its space handles a
    // process name that itself contains spaces or parentheses.
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    stat.erase(0, stat.rfind(')') + 2);  // after "pid (name) ": field 3 on
    std::istringstream fields(stat);
    std::string field;
    unsigned long user = 0;
    unsigned long system = 0;
    // The counter starts at 3 because the first field after the cut is field 3. Fields 14 and 15
    // hold user and system time in clock ticks.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stoul(field);
        if (index == 15) {
            system = std::stoul(field);
            break;
        }
    }
    // Ticks are turned into seconds with the system tick rate. For example, 250 ticks at 100 ticks
    // per second give 2.5 seconds.
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A client of one bus device that connects without waiting; Greeted tells whether the device has
// said "OK" to it yet.
struct BusClient {
    // fd is -1 when the connect failed or after Close.
    int fd = -1;
    explicit BusClient(const std::string& path) {
        // The non-blocking socket lets connect return at once, before the program accepts, so
        // clients can queue up while the program has no descriptor free.
        fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;  // the listen queue is full
        }
    }
    ~BusClient() { Close(); }
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;
    // Greeted waits up to waitMs for data, then reads at most 8 bytes without blocking. It returns
    // true only when they match the bus's OK reply exactly.
    bool Greeted(int waitMs) const {
        pollfd ready{fd, POLLIN, 0};
        if (fd < 0 || ::poll(&ready, 1, waitMs) != 1) return false;
        char greeting[8];
        const ssize_t got = ::recv(fd, greeting, sizeof greeting, MSG_DONTWAIT);
        return got > 0 && std::string_view(greeting, static_cast<std::size_t>(got)) == platform::kVbusReplyOk;
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

TEST(Program, OutOfDescriptorsItWaitsIdleAndServesNewClientsOnceOneFrees) {
    TempDir dir;
    const std::string bus = dir / "bus";
    Program program({"--bus", bus, "--control", dir / "ctl", "--adapter", "pid=0x5202,serial=FD,board=none"},
                    dir / "stderr", /*maxDescriptors=*/32);
    ASSERT_NE(Control(dir / "ctl", "list\n").find("ok"), std::string::npos) << ReadFile(dir / "stderr");
    // The device path is built from the serial, the vendor and product IDs and the interface.
    const std::string device = bus + "/FD-VID_0416&PID_5202&MI_03.sock";

    // One client after the other until the program has no descriptor left for the next ones.
    std::vector<std::unique_ptr<BusClient>> clients;
    std::vector<BusClient*> greeted;
    std::vector<BusClient*> waiting;
    // Clients are added until three in a row are not greeted within 300 ms, with 64 as an upper
    // bound so that a limit that never bites ends the loop.
    while (clients.size() < 64 && waiting.size() < 3) {
        clients.push_back(std::make_unique<BusClient>(device));
        BusClient& client = *clients.back();
        ASSERT_GE(client.fd, 0) << "the listen queue filled up";
        (client.Greeted(300) ? greeted : waiting).push_back(&client);
    }
    ASSERT_EQ(waiting.size(), 3u) << "the descriptor limit was never reached";
    // At least four greeted clients are needed, because four are closed below.
    ASSERT_GE(greeted.size(), 4u);

    // Clients it cannot take yet stay queued; it must not spin on them meanwhile.
    const double before = CpuSeconds(program.Pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LT(CpuSeconds(program.Pid()) - before, 0.1) << "CPU seconds used while idle";

    // Room for the three queued clients and one more.
    for (std::size_t i = 0; i < 4; ++i) greeted[i]->Close();
    for (BusClient* client : waiting) {
        EXPECT_TRUE(client->Greeted(5000)) << "a queued client is served once descriptors are free";
    }
    // The control socket needs a descriptor too, so it is checked after the queued clients have
    // been served.
    EXPECT_NE(Control(dir / "ctl", "count? 0\n").find("ok"), std::string::npos) << "the control channel too";
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}

TEST(Program, RefusesBadArgumentsAndABusFolderOthersCanReach) {
    TempDir dir;
    struct Case {
        std::vector<std::string> arguments;
        // Exit code 2 is expected for bad arguments and 1 for a refused setup.
        int exitCode;
        const char* message;
    };
    const std::string open = dir / "open";
    // chmod follows mkdir because mkdir's mode is reduced by the umask. chmod sets 0755 exactly,
    // so the folder is readable by other users.
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    const std::string notSocket = dir / "file";
    // An empty regular file is created where the control socket should go.
    std::fclose(std::fopen(notSocket.c_str(), "w"));
    for (const Case& c : {Case{{"--adapter", "pid=0x9999"}, 2, "not a Zel-Link product"},
                          Case{{}, 2, "no adapter: give --demo or --adapter SETUP"},
                          Case{{"--demo", "--bus", open}, 1, "open to other users"},
                          Case{{"--demo", "--bus", dir / "bus", "--control", notSocket}, 1,
                               "exists and is not a socket"}}) {
        // Every case reuses the same standard error file, which the child empties on open, so each
        // check reads only its own run.
        Program program(c.arguments, dir / "stderr");
        EXPECT_EQ(program.Wait(), c.exitCode);
        EXPECT_NE(ReadFile(dir / "stderr").find(c.message), std::string::npos) << ReadFile(dir / "stderr");
    }
    // The last case names dir/bus as its folder. Nothing may be left in it after that refused
    // start.
    EXPECT_EQ(BusFiles(dir / "bus"), 0u) << "nothing stays published after a failed start";
}

}  // namespace
}  // namespace zel::testing
