// The host's end of the virtual bus against a hand-made device: greetings, time-outs, cancel,
// hang-ups, and the folder scan that finds devices.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_connection.h"
#include "platform/vbus_hid_backend.h"
#include "platform/vbus_layout.h"
#include "platform/vbus_scan.h"

namespace zel::platform {
namespace {

// A private folder for the test; removed at the end.
class BusFolder {
public:
    // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700. That mode
    // matters: the scans below accept only a folder in that state, and the unsafe-folder test
    // spoils it on purpose.
    BusFolder() {
        char pattern[] = "/tmp/zel-vbus-test-XXXXXX";
        EXPECT_NE(::mkdtemp(pattern), nullptr);
        path = pattern;
    }
    ~BusFolder() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing. It removes the sockets and
        // description files the fake devices left, but not a symbolic link made beside the folder.
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// The ASSERT returns only from this helper, so a failed open ends the write while the calling test
// goes on.
void WriteFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// The device end, by hand: a listening socket (and optionally its description).
class FakeDevice {
public:
    FakeDevice(const std::string& folder, const VbusDeviceName& name, const VbusDescription* description)
        : path(folder + "/" + name.SocketFileName()) {
        // SOCK_SEQPACKET keeps message boundaries: each Send below arrives as one whole message,
        // which is what the one-message-per-Receive checks rely on.
        m_listen = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf cuts a path longer than sun_path instead of overflowing it; the test folders
        // under /tmp are short enough.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listen, 4), 0);
        // Without a description only the socket file exists, which the scan must pass over.
        if (description != nullptr) WriteFile(folder + "/" + name.DescriptionFileName(), description->Format());
    }
    ~FakeDevice() {
        if (peer >= 0) ::close(peer);
        ::close(m_listen);
    }
    // Accepts the next connection in the background and greets it (an empty greeting: none).
    std::future<void> AcceptAndGreet(std::string greeting, bool closeAfter) {
        // accept blocks until the connection under test calls Connect, so it runs on another
        // thread. The lambda captures this, so the future must be waited on before the device
        // goes.
        return std::async(std::launch::async, [this, greeting, closeAfter] {
            // peer is written on the background thread; the test reads it only after waiting on
            // the future, which orders the two.
            peer = ::accept(m_listen, nullptr, nullptr);
            // An empty greeting sends nothing. Connect then sees a hang-up (closeAfter) or silence
            // until its time limit.
            if (!greeting.empty()) ::send(peer, greeting.data(), greeting.size(), MSG_NOSIGNAL);
            if (closeAfter) {
                ::close(peer);
                peer = -1;
            }
        });
    }
    void Send(const std::vector<std::uint8_t>& message) const {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return rather than a SIGPIPE
        // that would end the test program.
        ASSERT_EQ(::send(peer, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
    }
    void Hangup() {
        ::close(peer);
        peer = -1;
    }

    std::string path;
    int peer = -1;

private:
    int m_listen = -1;
};

// The description's two 64s come back from the HID backend as 65-byte report lengths, the report
// ID byte included.
const VbusDeviceName kName{"T1", 0x0416, 0x5200, 3};
const VbusDescription kHid{VbusKind::Hid, 0x0416, 0x5200, 3, 64, 64};

TEST(VbusConnection, TheGreetingDecidesTheOpen) {
    struct Case {
        const char* greeting;
        bool closeAfter;
        OpenStatus status;
        const char* error;
    };
    // Two cases have an empty greeting: the device hangs up at once, or it stays silent for the
    // whole 300 limit. Both must read as "no greeting". The Ok case's empty error text is found at
    // position 0, so for it the error check always passes.
    for (const Case& c : {Case{"OK", false, OpenStatus::Ok, ""},
                          Case{"BUSY", true, OpenStatus::Busy, "held by another program"},
                          Case{"HELLO", false, OpenStatus::Failed, "unexpected greeting"},
                          Case{"", true, OpenStatus::Failed, "no greeting"},
                          Case{"", false, OpenStatus::Failed, "no greeting"}}) {
        // Labels each failure with its greeting; the two silent cases both show an empty label.
        SCOPED_TRACE(c.greeting);
        BusFolder folder;
        FakeDevice device(folder.path, kName, &kHid);
        auto greeted = device.AcceptAndGreet(c.greeting, c.closeAfter);
        std::unique_ptr<VbusConnection> connection;
        std::string error;
        EXPECT_EQ(VbusConnection::Connect(device.path, 300, connection, error), c.status);
        EXPECT_EQ(connection != nullptr, c.status == OpenStatus::Ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The background accept still uses device, so it must finish before device and folder end
        // with this iteration.
        greeted.wait();
    }
    std::unique_ptr<VbusConnection> connection;
    std::string error;
    EXPECT_EQ(VbusConnection::Connect("/tmp/no-such-bus/x.sock", 300, connection, error), OpenStatus::Failed);
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    // "/tmp/" plus 120 characters is 125 bytes, more than a Unix socket path holds, so it is
    // refused as too long.
    EXPECT_EQ(VbusConnection::Connect("/tmp/" + std::string(120, 'x'), 300, connection, error), OpenStatus::Failed);
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

class OpenConnection : public ::testing::Test {
protected:
    void SetUp() override {
        device = std::make_unique<FakeDevice>(folder.path, kName, &kHid);
        auto greeted = device->AcceptAndGreet("OK", false);
        std::string error;
        ASSERT_EQ(VbusConnection::Connect(device->path, 1000, connection, error), OpenStatus::Ok) << error;
        greeted.wait();
    }
    BusFolder folder;
    std::unique_ptr<FakeDevice> device;
    std::unique_ptr<VbusConnection> connection;
    // 65 bytes, one byte more than the 64 in kHid.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(65);
    // 99 is a value no call below returns, so each check shows that Receive overwrote count, with
    // 0 even on a time-out.
    std::size_t count = 99;
};

TEST_F(OpenConnection, ReadsOneMessageEachTimeOrTimesOut) {
    // A limit of 0 only looks for a message and does not wait.
    EXPECT_EQ(connection->Receive(buffer, count, 0), IoResult::Timeout);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(connection->Receive(buffer, count, 50), IoResult::Timeout);
    device->Send({0, 1, 2});
    // 100 bytes against the 65-byte buffer: Receive gives 65, and the other 35 go with the message
    // instead of starting the next read.
    device->Send(std::vector<std::uint8_t>(100, 7));
    EXPECT_EQ(connection->Receive(buffer, count, 1000), IoResult::Ok);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(connection->Receive(buffer, count, 1000), IoResult::Ok);
    EXPECT_EQ(count, 65u) << "cut to the buffer";
    EXPECT_EQ(connection->Receive(buffer, count, 0), IoResult::Timeout) << "the rest of it is gone";

    const std::vector<std::uint8_t> out(65, 0x42);
    EXPECT_EQ(connection->Send(out, 1000), IoResult::Ok);
    std::uint8_t received[100];
    EXPECT_EQ(::recv(device->peer, received, sizeof received, 0), 65);
    // An empty message is refused both ways, unlike a time-out.
    EXPECT_EQ(connection->Send({}, 1000), IoResult::Error);
    EXPECT_EQ(connection->Receive({}, count, 0), IoResult::Error);
}

TEST_F(OpenConnection, CancelEndsAWaitingReadOnly) {
    // Cancel with no reader waiting leaves nothing pending, so the next read still times out
    // normally.
    connection->Cancel();  // nothing waits: no effect on the next read
    EXPECT_EQ(connection->Receive(buffer, count, 0), IoResult::Timeout);

    auto waiting = std::async(std::launch::async, [&] { return connection->Receive(buffer, count, 60000); });
    std::future_status status = std::future_status::timeout;
    // The reader may not be waiting yet when Cancel is called, so it is repeated every 10 ms, up
    // to 500 times (about 5 s).
    for (int i = 0; i < 500 && status != std::future_status::ready; ++i) {
        connection->Cancel();
        status = waiting.wait_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(status, std::future_status::ready);
    EXPECT_EQ(waiting.get(), IoResult::Cancelled);
    device->Send({1});
    // A cancel ends one wait and leaves the connection usable.
    EXPECT_EQ(connection->Receive(buffer, count, 1000), IoResult::Ok) << "usable after a cancel";
}

TEST_F(OpenConnection, AHangupWinsOverQueuedMessagesAndStays) {
    device->Send({1, 2, 3});
    device->Hangup();
    // The queued {1, 2, 3} is never delivered. The hang-up is reported first and on every later
    // Receive and Send.
    EXPECT_EQ(connection->Receive(buffer, count, 1000), IoResult::Disconnected);
    EXPECT_EQ(connection->Receive(buffer, count, 1000), IoResult::Disconnected);
    EXPECT_EQ(connection->Send(std::vector<std::uint8_t>(65, 0), 1000), IoResult::Disconnected);
}

TEST_F(OpenConnection, AWriteToAHungUpDeviceIsDisconnected) {
    device->Hangup();
    EXPECT_EQ(connection->Send(std::vector<std::uint8_t>(65, 0), 1000), IoResult::Disconnected);
}

TEST(VbusScan, ListsOnlyWellFormedPublishedDevices) {
    BusFolder folder;
    const VbusDescription winusb{VbusKind::WinUsb, 0x0416, 0x5200, 0, 512, 512};
    // Two devices are valid: T1's HID interface 3 and its WinUSB interface 0. T2 has no
    // description. T3's description names product 0x5201, not the 0x5200 in its name. T4's
    // description is incomplete. T5's .sock is a regular file.
    FakeDevice good(folder.path, kName, &kHid);
    FakeDevice pipe(folder.path, {"T1", 0x0416, 0x5200, 0}, &winusb);
    FakeDevice noDescription(folder.path, {"T2", 0x0416, 0x5200, 3}, nullptr);
    const VbusDescription otherProduct{VbusKind::Hid, 0x0416, 0x5201, 3, 64, 64};
    FakeDevice mismatch(folder.path, {"T3", 0x0416, 0x5200, 3}, &otherProduct);
    FakeDevice broken(folder.path, {"T4", 0x0416, 0x5200, 3}, nullptr);
    WriteFile(folder.path + "/T4-VID_0416&PID_5200&MI_03.dev", "kind=hid\n");
    WriteFile(folder.path + "/T5-VID_0416&PID_5200&MI_03.sock", "a file, not a socket");
    WriteFile(folder.path + "/T5-VID_0416&PID_5200&MI_03.dev", kHid.Format());
    WriteFile(folder.path + "/notes.txt", "unrelated");

    std::vector<VbusEntry> entries;
    ListingError error;
    ASSERT_TRUE(ScanVbus(folder.path, entries, error)) << error.reason;
    ASSERT_EQ(entries.size(), 2u);
    // Sorting by path puts "T1-VID_0416&PID_5200&MI_00.sock" (the pipe) before "...MI_03.sock"
    // (the HID interface).
    EXPECT_EQ(entries[0].socketPath, pipe.path) << "sorted by path";
    EXPECT_EQ(entries[1].socketPath, good.path);

    std::vector<HidDeviceInfo> hids;
    ASSERT_TRUE(VbusHidBackend(folder.path).Enumerate(hids, error));
    ASSERT_EQ(hids.size(), 1u);
    EXPECT_EQ(hids[0].inputReportLength, 65) << "the report ID byte counts in report lengths";
    EXPECT_EQ(hids[0].outputReportLength, 65);
    EXPECT_EQ(hids[0].interfaceNumber, 3);
    std::vector<BulkDeviceInfo> bulks;
    VbusBulkBackend bulkBackend(folder.path);
    ASSERT_TRUE(bulkBackend.Enumerate(BulkKind::WinUsb, bulks, error));
    ASSERT_EQ(bulks.size(), 1u);
    EXPECT_EQ(bulks[0].inPacketSize, 512);
    // bulks held one entry from the WinUSB listing. Being empty now shows that Enumerate replaces
    // the list rather than appending to it.
    ASSERT_TRUE(bulkBackend.Enumerate(BulkKind::BulkDriver, bulks, error));
    EXPECT_TRUE(bulks.empty());

    // Each backend opens only its own kind.
    const BulkOpenResult wrongKind = bulkBackend.Open(good.path);
    EXPECT_EQ(wrongKind.status, OpenStatus::Failed);
    EXPECT_NE(wrongKind.error.find("not a bulk interface"), std::string::npos);
    EXPECT_EQ(VbusHidBackend(folder.path).Open(pipe.path).status, OpenStatus::Failed);
    EXPECT_EQ(VbusHidBackend(folder.path).Open(folder.path + "/notes.txt").status, OpenStatus::Failed);
}

TEST(VbusScan, AMissingFolderIsAnEmptyBus) {
    BusFolder folder;
    std::vector<VbusEntry> entries;
    ListingError error;
    EXPECT_TRUE(ScanVbus(folder.path + "/absent", entries, error)) << error.reason;
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(error.unsafeFolders.empty());
    struct stat info {};
    // A missing folder is an empty bus, not a refusal, and listing it never creates it.
    EXPECT_NE(::stat((folder.path + "/absent").c_str(), &info), 0) << "reading never creates the folder";
}

// An unsafe bus folder is refused, and the refusal says so as such (not as a listing that merely
// failed), naming the folder and why: the programs report it instead of "no adapter".
TEST(VbusScan, AnUnsafeBusFolderIsRefusedAsUnsafeWithItsReason) {
    struct Case {
        const char* name;
        // make spoils the bus folder and returns the path to scan, or an empty string when the
        // case cannot be set up.
        std::function<std::string(const std::string& bus)> make;  // spoils the bus; the path to read
        const char* refusal;  // what the reason says before the path, and after it
        const char* why;
    };
    const Case cases[] = {
        {"open to everyone", [](const std::string& bus) { EXPECT_EQ(::chmod(bus.c_str(), 0777), 0); return bus; },
         "refusing folder ", "it is open to other users (mode must be 0700)"},
        {"a symbolic link",
         [](const std::string& bus) {
             // The link is made beside the folder, not inside it, so ~BusFolder does not remove
             // it; the unlink at the end of each loop pass does.
             EXPECT_EQ(::symlink(bus.c_str(), (bus + "-link").c_str()), 0);
             return bus + "-link";
         },
         "refusing ", "it is a symbolic link, not a folder"},
        // Only root can give a folder away; elsewhere the case is left out.
        {"another user's",
         [](const std::string& bus) { return ::geteuid() == 0 && ::chown(bus.c_str(), 65534, 65534) == 0 ? bus : ""; },
         "refusing folder ", "it belongs to another user"},
    };
    for (const Case& c : cases) {
        BusFolder folder;
        FakeDevice device(folder.path, {"T1", 0x0416, 0x5200, 3}, &kHid);
        const std::string bus = c.make(folder.path);
        // Skipped when not run as root, since the chown case cannot be made then.
        if (bus.empty()) continue;
        std::vector<HidDeviceInfo> hids;
        ListingError error;
        EXPECT_FALSE(VbusHidBackend(bus).Enumerate(hids, error)) << c.name;
        EXPECT_TRUE(hids.empty()) << c.name;
        ASSERT_EQ(error.unsafeFolders.size(), 1u) << c.name << ": " << error.reason;
        // The reason is "the virtual USB bus: " + refusal + path + ": " + why, e.g. "the virtual
        // USB bus: refusing folder <bus>: it belongs to another user".
        EXPECT_EQ(error.unsafeFolders[0], "the virtual USB bus: " + std::string(c.refusal) + bus + ": " + c.why) << c.name;
        std::vector<BulkDeviceInfo> bulks;
        ListingError bulkError;
        EXPECT_FALSE(VbusBulkBackend(bus).Enumerate(BulkKind::WinUsb, bulks, bulkError)) << c.name;
        // The bulk backend refuses the same folder with the same words.
        EXPECT_EQ(bulkError.unsafeFolders, error.unsafeFolders) << c.name;
        ::unlink((folder.path + "-link").c_str());
        // Ownership and mode 0700 are put back before ~BusFolder removes the folder; unlinking a
        // link that was never made does nothing.
        EXPECT_EQ(::chown(folder.path.c_str(), ::geteuid(), ::getegid()), 0);
        EXPECT_EQ(::chmod(folder.path.c_str(), 0700), 0);
    }
}

}  // namespace
}  // namespace zel::platform
