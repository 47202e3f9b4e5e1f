// The virtual bus's Windows carrier: endpoint files naming message-mode pipes open to their user
// alone. What the bus does (greetings, HID fan-out, one WinUSB holder, unplugging) is the shared
// bus suite's (sim/sim_bus_test.cpp), which runs over this carrier on Windows.

// The simulator's headers first: the system's headers define "interface" as a word of their own.
#include "sim/support/running_sim.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/vbus_connection.h"
#include "platform/vbus_files.h"
#include "platform/vbus_scan.h"
#include "platform/win/user_security.h"
#include "platform/win/vbus_pipe.h"

namespace zel::platform {
namespace {

using testing::RunningSim;

// The endpoint of the simulated adapter's WinUSB interface (MI_00) on its bus.
std::string WinUsbEndpoint(RunningSim& sim) {
    // Scans the simulator's bus folder and returns the socket path of the first entry described as
    // WinUSB. If none is found it records a failure and returns an empty path, so the caller fails
    // later on that path.
    std::vector<VbusEntry> entries;
    ListingError error;
    EXPECT_TRUE(ScanVbus(sim.Sim().BusDir(), entries, error)) << error.reason;
    for (const VbusEntry& entry : entries) {
        if (entry.description.kind == VbusKind::WinUsb) return entry.socketPath;
    }
    ADD_FAILURE() << "no WinUSB interface on " << sim.Sim().BusDir();
    return {};
}

// Reads the endpoint file, at most 512 bytes, and parses its text into the pipe's wide name; any
// failure is recorded and an empty name may result.
std::wstring PipeNameOf(const std::string& endpoint) {
    std::string text, error;
    std::wstring pipe;
    EXPECT_TRUE(ReadSmallFile(endpoint, 512, text, error)) << error;
    EXPECT_TRUE(win::ParseVbusPipeName(text, pipe, error)) << error;
    return pipe;
}

// Only one local pipe with a non-empty name is accepted, with or without one trailing line feed. A
// remote server's pipe, a plain file path, an empty pipe name, an empty text and a second line are
// all refused.
TEST(PipeNames, AnEndpointFileMustNameOneLocalPipe) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"\\\\.\\pipe\\zel-vbus-1-1-X\n", true},
        {"\\\\.\\pipe\\zel-vbus-1-1-X", true},
        {"\\\\server\\pipe\\remote\n", false},
        {"C:\\Windows\\notepad.exe\n", false},
        {"\\\\.\\pipe\\\n", false},
        {"", false},
        {"\\\\.\\pipe\\a\nsecond line\n", false},
    };
    for (const Case& c : cases) {
        std::wstring pipe;
        std::string error;
        EXPECT_EQ(win::ParseVbusPipeName(c.text, pipe, error), c.accepted) << c.text;
    }
}

// Opens the device's pipe only to read its access list. A null list would admit everyone, and
// every entry in it must name the current user's SID.
TEST(PipeBus, ADevicesPipeAdmitsItsUserAlone) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    const std::wstring pipe = PipeNameOf(WinUsbEndpoint(sim));
    // READ_CONTROL is enough for GetSecurityInfo; OPEN_EXISTING fails if the simulator serves no
    // such pipe.
    HANDLE handle = ::CreateFileW(pipe.c_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetSecurityInfo(handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                                &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ::CloseHandle(handle);
    std::string error;
    const std::wstring user = win::CurrentUserSid(error);
    ASSERT_NE(acl, nullptr) << "no access list: open to everyone";
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        ASSERT_TRUE(::GetAce(acl, index, &entry));
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        wchar_t* sid = nullptr;
        // Each entry's SID is turned into string form so it can be compared with the user's SID
        // string.
        ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<PSID>(&allowed->SidStart), &sid));
        EXPECT_EQ(std::wstring(sid), user) << "entry " << index << " admits someone else";
        ::LocalFree(sid);
    }
    ::LocalFree(descriptor);
}

// Writes endpoint files into the live bus folder: one naming a pipe nobody serves, one that is not
// a pipe, and an empty one. Each must fail within the 500 ms connect time, return no connection,
// and name the device's "BROKEN" serial in its reason.
TEST(PipeBus, AnEndpointThatNamesNoLivePipeFailsWithItsReason) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    const std::string endpoint = JoinPath(sim.Sim().BusDir(), "BROKEN-VID_0416&PID_5200&MI_00.sock");
    for (const char* text : {"\\\\.\\pipe\\zel-vbus-nobody-here\n", "not a pipe\n", ""}) {
        // The temporary stream rewrites the same file for each text and closes it before Connect
        // reads it.
        std::ofstream(endpoint, std::ios::binary) << text;
        std::unique_ptr<VbusConnection> connection;
        std::string error;
        EXPECT_EQ(VbusConnection::Connect(endpoint, 500, connection, error), OpenStatus::Failed) << text;
        EXPECT_EQ(connection, nullptr);
        EXPECT_NE(error.find("BROKEN"), std::string::npos) << "the reason names the device: " << error;
    }
}

// With no data coming, a short receive times out. A receive with a 60 s limit on another thread
// must then end as Cancelled, and afterwards a new receive still times out normally.
TEST(PipeBus, AWaitingReceiveEndsByTimeOutOrByCancel) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    std::unique_ptr<VbusConnection> connection;
    std::string error;
    ASSERT_EQ(VbusConnection::Connect(WinUsbEndpoint(sim), 5000, connection, error), OpenStatus::Ok) << error;
    std::uint8_t buffer[512];
    std::size_t count = 0;
    EXPECT_EQ(connection->Receive(buffer, count, 50), IoResult::Timeout);
    std::atomic<IoResult> result{IoResult::Ok};
    std::thread waiting([&] {
        std::size_t got = 0;
        result = connection->Receive(buffer, got, 60000);
    });
    // Cancel is repeated every 10 ms until the result leaves its starting value, because a cancel
    // that comes before the wait has begun may not end it.
    while (result == IoResult::Ok) {
        connection->Cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    waiting.join();
    EXPECT_EQ(result.load(), IoResult::Cancelled);
    // Still usable afterwards: nothing was left pending.
    EXPECT_EQ(connection->Receive(buffer, count, 20), IoResult::Timeout);
}

// After the simulator unplugs adapter 0 through its control channel, a receive with a long limit
// returns Disconnected at once, and so does a later send.
TEST(PipeBus, AnUnpluggedDeviceIsSeenGoneAtOnce) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    std::unique_ptr<VbusConnection> connection;
    std::string error;
    ASSERT_EQ(VbusConnection::Connect(WinUsbEndpoint(sim), 5000, connection, error), OpenStatus::Ok) << error;
    // The control channel answers a successful command with "ok\n".
    ASSERT_EQ(sim.Control("unplug 0"), "ok\n");
    std::uint8_t buffer[512];
    std::size_t count = 0;
    EXPECT_EQ(connection->Receive(buffer, count, 60000), IoResult::Disconnected);
    EXPECT_EQ(connection->Send(buffer, 1000), IoResult::Disconnected) << "every later call fails the same way";
}

// For the record, not a limit: what one exchange over the pipe costs here (under Wine, system
// calls cost many times what they cost on Windows).
TEST(PipeBus, RoundTripFigure) {
    // Times 200 request and answer exchanges on the adapter's MI_00 link and prints the mean in
    // microseconds. Only the result of each exchange is asserted.
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto link = sim.Link(0, "MI_00");
    ASSERT_NE(link, nullptr);
    // A four-byte request that the simulated adapter answers.
    const std::uint8_t query[] = {0xFC, 0, 0, 0};
    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) ASSERT_EQ(link->Transact(query).result, IoResult::Ok);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The elapsed time, converted to microseconds, is divided by the number of rounds.
    std::printf("pipe bus round trip: %.1f us (mean of %d)\n",
                std::chrono::duration<double, std::micro>(elapsed).count() / kRounds, kRounds);
}

}  // namespace
}  // namespace zel::platform
