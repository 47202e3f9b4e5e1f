// The zel-adapter-sim program itself, in a process of its own: it publishes, answers its control
// socket, refuses a bus folder others can reach, and cleans up when it is told to stop.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/vbus_hid_backend.h"
#include "sim/support/temp_dir.h"

namespace zel::testing {
namespace {

std::string ProgramPath() {
    const char* dir = std::getenv("ZEL_TEST_BINARY_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/zel-adapter-sim";
}

// One run of the program; its standard error goes to a file we can read.
class Program {
public:
    Program(const std::vector<std::string>& arguments, const std::string& errorFile) {
        m_pid = ::fork();
        if (m_pid == 0) {
            const std::string program = ProgramPath();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            std::freopen(errorFile.c_str(), "w", stderr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // The exit code, or -1 when it did not end within the time.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void Signal(int signal) { ::kill(m_pid, signal); }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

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
        ::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        std::string answer;
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        return answer;
    }
    return "no control socket";
}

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
    Program program({"--bus", bus, "--control", control, "--demo", "--adapter", "pid=0x511C,board=8051"},
                    dir / "stderr");
    const std::string list = Control(control, "list\nunplug 1\ncount? 0\n");
    EXPECT_NE(list.find("0 vid=0x0416 pid=0x5200 gen=1"), std::string::npos) << list;
    EXPECT_NE(list.find("board=m0 power=on demo=on plugged=yes"), std::string::npos) << list;
    EXPECT_NE(list.find("1 vid=0x0416 pid=0x511C gen=0"), std::string::npos) << list;
    EXPECT_NE(list.find("ok\nok\n0\nok\n"), std::string::npos) << list;
    EXPECT_EQ(BusFiles(bus), 4u) << "adapter 0: WinUSB and HID, each a socket and a description";

    std::vector<platform::HidDeviceInfo> hids;
    std::string error;
    ASSERT_TRUE(platform::VbusHidBackend(bus).Enumerate(hids, error)) << error;
    ASSERT_EQ(hids.size(), 1u);
    EXPECT_EQ(hids[0].interfaceNumber, 3);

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
    Program empty({"--probe", "--bus", bus}, dir / "e1");
    EXPECT_EQ(empty.Wait(), 1) << "no folder yet";

    Program running({"--bus", bus, "--control", dir / "ctl", "--demo"}, dir / "e2");
    ASSERT_NE(Control(dir / "ctl", "list\n").find("ok"), std::string::npos);
    Program probe({"--probe", "--bus", bus}, dir / "e3");
    EXPECT_EQ(probe.Wait(), 0);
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
    EXPECT_NE(Control(dir / "ctl", "list\n").find("plugged=yes"), std::string::npos) << ReadFile(dir / "e2");
    next.Signal(SIGTERM);
    EXPECT_EQ(next.Wait(), 0);
}

TEST(Program, RefusesBadArgumentsAndABusFolderOthersCanReach) {
    TempDir dir;
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const std::string open = dir / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    const std::string notSocket = dir / "file";
    std::fclose(std::fopen(notSocket.c_str(), "w"));
    for (const Case& c : {Case{{"--adapter", "pid=0x9999"}, 2, "not a Zel-Link product"},
                          Case{{}, 2, "no adapter: give --demo or --adapter SETUP"},
                          Case{{"--demo", "--bus", open}, 1, "open to other users"},
                          Case{{"--demo", "--bus", dir / "bus", "--control", notSocket}, 1,
                               "exists and is not a socket"}}) {
        Program program(c.arguments, dir / "stderr");
        EXPECT_EQ(program.Wait(), c.exitCode);
        EXPECT_NE(ReadFile(dir / "stderr").find(c.message), std::string::npos) << ReadFile(dir / "stderr");
    }
    EXPECT_EQ(BusFiles(dir / "bus"), 0u) << "nothing stays published after a failed start";
}

}  // namespace
}  // namespace zel::testing
