// FindAdapters against the simulator: the five transports in their order, the global numbering,
// the short HID tables, selection, keeping only the selected adapter, and the firmware query.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ice/support/session_fixture.h"
#include "platform/vbus_files.h"

namespace zel::testing {
namespace {

// A WinUSB adapter, two HID adapters and a generation-0 bulk adapter.
const std::initializer_list<std::string> kMixedSet = {
    "pid=0x5200,serial=W1,fw=7101",  // generation 1: WinUSB + HID interface 3
    "pid=0x5202,serial=H1,fw=7102",  // generation 1: HID only
    "pid=0x511B,serial=H0,fw=6103",  // generation 0: HID only
    "pid=0x511C,serial=B0,fw=6104",  // generation 0: bulk driver + HID interface 1
};

// One row of what adapter i must report. kind, generation and productId are checked against
// DescribeAdapter. serial must start the path's file name, followed by "-". firmware is checked
// against GetFirmwareInfo(-1) and GetFirmwareVersion, and maxPayload against GetMaxPayload once i
// is selected.
struct ExpectedAdapter {
    const char* kind;
    int generation;
    std::uint16_t productId;
    const char* serial;
    int firmware;
    // In the table below this is 509 for the generation-1 WinUSB adapter, 61 for generation-1 HID
    // and 62 for both generation-0 adapters.
    std::uint16_t maxPayload;
};

using DiscoveryTest = SessionTest;

TEST_F(DiscoveryTest, NumbersAdaptersAcrossTheTransportsInTheirFixedOrder) {
    CICE& session = Start(kMixedSet);
    session.FindAdapters(false);
    ASSERT_TRUE(session.IsOpen());
    // WinUSB gen 1, HID gen 1, bulk gen 0, HID gen 0; the products already seen on their pipes
    // are not opened again through HID.
    const ExpectedAdapter expected[] = {
        {"winusb", 1, 0x5200, "W1", 7101, 509},
        {"hid", 1, 0x5202, "H1", 7102, 61},
        {"bulk", 0, 0x511C, "B0", 6104, 62},
        {"hid", 0, 0x511B, "H0", 6103, 62},
    };
    // Exactly four entries means the extra HID interfaces of W1 and B0 did not become adapters of
    // their own.
    ASSERT_EQ(session.GetAdapterCount(), std::size(expected));
    // A fresh search leaves index 0 selected.
    EXPECT_EQ(session.GetSelectedAdapter(), 0u);
    for (unsigned i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        AdapterDescription adapter;
        ASSERT_TRUE(session.DescribeAdapter(i, adapter));
        EXPECT_EQ(adapter.kind, expected[i].kind);
        EXPECT_EQ(adapter.generation, expected[i].generation);
        EXPECT_EQ(adapter.productId, expected[i].productId);
        // Ties each global index to one simulated device. For example, index 0 must be a file
        // named "W1-…".
        EXPECT_TRUE(platform::FileNameOf(adapter.path).starts_with(std::string(expected[i].serial) + "-"))
            << adapter.path;
        // The queries after this go to adapter i. Get_PortState is expected to equal the
        // generation, 0 or 1.
        session.SelectAdapter(i);
        EXPECT_EQ(session.GetSelectedAdapter(), i);
        EXPECT_EQ(session.Get_PortState(), expected[i].generation);
        EXPECT_EQ(session.GetMaxPayload(), expected[i].maxPayload);
        EXPECT_EQ(session.GetFirmwareInfo(-1), expected[i].firmware);
        // GetFirmwareVersion reports the value kept for the selected adapter, so it must agree
        // with the value just queried.
        EXPECT_EQ(session.GetFirmwareVersion(), expected[i].firmware);
    }
}

// While device 0's WinUSB interface is held from outside, only three adapters come back and none
// has product 0x5200. W1 is not reached through its HID interface 3 instead.
TEST_F(DiscoveryTest, AHeldWinUsbAdapterIsNotOpenedThroughItsHidInterfaceEither) {
    CICE& session = Start(kMixedSet);
    // holder is kept alive to the end of the test, so the interface stays held through
    // FindAdapters.
    auto holder = Sim().Link(0, "MI_00");  // another program holds the WinUSB interface
    ASSERT_NE(holder, nullptr);
    session.FindAdapters(false);
    ASSERT_EQ(session.GetAdapterCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        AdapterDescription adapter;
        ASSERT_TRUE(session.DescribeAdapter(i, adapter));
        EXPECT_NE(adapter.productId, 0x5200) << adapter.kind;
    }
}

// A 0x511C product on a WinUSB pipe shows up as kind "winusb", generation 0, at index 1, after the
// generation-1 WinUSB adapter. The generation-1 pass does not take it, and it answers with the
// generation-0 payload of 62.
TEST_F(DiscoveryTest, AGeneration0WinUsbAdapterIsLeftToTheGeneration0Transport) {
    CICE& session = Start({"pid=0x511C,pipe=winusb,serial=P0,fw=6001", "pid=0x5200,serial=W1,fw=7001"});
    session.FindAdapters(false);
    ASSERT_EQ(session.GetAdapterCount(), 2u);
    AdapterDescription adapter;
    ASSERT_TRUE(session.DescribeAdapter(0, adapter));
    EXPECT_EQ(adapter.productId, 0x5200);
    EXPECT_EQ(adapter.generation, 1);
    ASSERT_TRUE(session.DescribeAdapter(1, adapter));
    EXPECT_EQ(adapter.kind, "winusb");
    EXPECT_EQ(adapter.productId, 0x511C);
    EXPECT_EQ(adapter.generation, 0);
    session.SelectAdapter(1);
    EXPECT_EQ(session.GetMaxPayload(), 62);
    EXPECT_EQ(session.GetFirmwareInfo(-1), 6001);
}

// Device C starts unplugged. Plugging it in while adapters are open leaves the count and selection
// of a second FindAdapters untouched. Only a search after CloseAdapters sees all three.
TEST_F(DiscoveryTest, FindingAgainWhileOpenChangesNothing) {
    CICE& session = Start({"pid=0x5202,serial=A", "pid=0x5202,serial=B", "pid=0x5202,serial=C,plugged=no"});
    session.FindAdapters(false);
    ASSERT_EQ(session.GetAdapterCount(), 2u);
    session.SelectAdapter(1);
    EXPECT_EQ(Sim().Control("plug 2"), "ok\n");
    session.FindAdapters(false);
    EXPECT_EQ(session.GetAdapterCount(), 2u);
    EXPECT_EQ(session.GetSelectedAdapter(), 1u);
    session.CloseAdapters();
    session.FindAdapters(false);
    EXPECT_EQ(session.GetAdapterCount(), 3u);
}

TEST_F(DiscoveryTest, SelectingPastTheLastAdapterKeepsTheSelectionButForgetsTheFirmware) {
    CICE& session = Start({"pid=0x5202,serial=A,fw=7001", "pid=0x5202,serial=B,fw=7002"});
    session.FindAdapters(false);
    session.SelectAdapter(1);
    EXPECT_EQ(session.GetFirmwareInfo(-1), 7002);
    // The count is the first index past the end; with two adapters that is SelectAdapter(2), which
    // returns 0.
    EXPECT_EQ(session.SelectAdapter(session.GetAdapterCount()), 0u);
    EXPECT_EQ(session.GetSelectedAdapter(), 1u);
    // The failed selection clears the kept version to -1, even though the adapter still selected
    // answers 7002 when queried.
    EXPECT_EQ(session.GetFirmwareVersion(), -1);
    EXPECT_EQ(session.GetFirmwareInfo(-1), 7002);  // still the same adapter
}

// Each WinUSB adapter takes one holder. While the session has both, another backend's Open of the
// first reports Busy. KeepSelectedOnly releases adapter 0 but keeps both indexes.
TEST_F(DiscoveryTest, KeepSelectedOnlyLetsOtherProgramsHaveTheOtherAdapters) {
    CICE& session = Start({"pid=0x5200,serial=W1", "pid=0x5200,serial=W2"});
    session.FindAdapters(false);
    ASSERT_EQ(session.GetAdapterCount(), 2u);
    AdapterDescription first;
    ASSERT_TRUE(session.DescribeAdapter(0, first));
    platform::VbusBulkBackend otherProgram(Sim().Sim().BusDir());
    EXPECT_EQ(otherProgram.Open(first.path).status, platform::OpenStatus::Busy);
    session.SelectAdapter(1);
    session.KeepSelectedOnly();
    EXPECT_EQ(session.GetAdapterCount(), 2u);  // the numbering stays
    // The bus lets go of a closed holder a moment later.
    platform::OpenStatus status = platform::OpenStatus::Busy;
    // Up to 200 tries, 10 ms apart, with no wait before the first try. The release is only seen
    // some time later.
    for (int attempt = 0; attempt < 200 && status == platform::OpenStatus::Busy; ++attempt) {
        if (attempt != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = otherProgram.Open(first.path).status;
    }
    EXPECT_EQ(status, platform::OpenStatus::Ok);
    // No fw= is given for W2, and the test expects 7000 from it through the kept handle.
    EXPECT_EQ(session.GetFirmwareInfo(-1), 7000);  // the selected one still answers
}

TEST_F(DiscoveryTest, ClosingReturnsToTheStateAfterConstruction) {
    CICE& session = Start({"pid=0x5202"});
    session.FindAdapters(false);
    ASSERT_TRUE(session.IsOpen());
    EXPECT_GT(session.GetFirmwareInfo(-1), 0);
    session.CloseAdapters();
    EXPECT_FALSE(session.IsOpen());
    // After closing, the count and selection go back to 0. Any query that needs an open adapter
    // then throws the same Get_PortState message.
    EXPECT_EQ(session.GetAdapterCount(), 0u);
    EXPECT_EQ(session.GetSelectedAdapter(), 0u);
    EXPECT_EQ(session.GetFirmwareVersion(), 7000);  // kept until the next selection
    EXPECT_EQ(ErrorOf([&] { session.Get_PortState(); }), "ICE: protocol error - Get_PortState!");
    EXPECT_EQ(ErrorOf([&] { session.GetMaxPayload(); }), "ICE: protocol error - Get_PortState!");
    EXPECT_EQ(ErrorOf([&] { session.GetFirmwareInfo(-1); }), "ICE: protocol error - Get_PortState!");
}

// Records what the session would show the user.
class ReportingSession : public CICE {
public:
    using CICE::CICE;
    // Holds every message passed to ReportNoAdapter, in call order.
    std::vector<std::string> reports;

protected:
    // Records the message instead of showing it, so the test can count the reports.
    void ReportNoAdapter(const std::string& message) override { reports.push_back(message); }
};

// The only device is unplugged, so every search finds nothing. Only FindAdapters(true) reports,
// and once per call. Start is still called so the simulator runs; the session itself is built on
// that simulator's bus directory.
TEST_F(DiscoveryTest, FindingNothingReportsOnlyWhenAsked) {
    Start({"pid=0x5202,plugged=no"});
    ReportingSession session(std::make_shared<platform::VbusHidBackend>(Sim().Sim().BusDir()),
                             std::make_shared<platform::VbusBulkBackend>(Sim().Sim().BusDir()));
    session.FindAdapters(false);
    EXPECT_TRUE(session.reports.empty());
    session.FindAdapters(true);
    EXPECT_EQ(session.reports, std::vector<std::string>{"No ICE Device Found. Please Check the Link!"});
    EXPECT_FALSE(session.IsOpen());
    // Once no adapter is open, a command fails with the no-link message rather than a protocol
    // error.
    EXPECT_EQ(ErrorOf([&] { Transact(session, {0xF0, 0, 0, 0}); }), "There is no Zel-Link connected to a USB port.");
}

}  // namespace
}  // namespace zel::testing
