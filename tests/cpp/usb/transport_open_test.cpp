// Which devices the transports open, how they number and close them, and which shared area each
// selected device gets.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lock/scoped_share_lock.h"
#include "platform/support/objects_folder.h"
#include "usb/bulk_usb.h"
#include "usb/hid_cmd.h"
#include "usb/support/scripted_backend.h"
#include "usb/usb_cmd_share.h"
#include "usb/win_usb.h"

namespace zel {
namespace {

using platform::BulkKind;
using platform::OpenStatus;
using testing::BulkInfo;
using testing::HidInfo;

// Tables given to Open as vendor, product and interface. kAnyInterface accepts any reported
// interface, even none (-1), as the match cases show.
constexpr DeviceTableEntry kGen1Hid[] = {{0x0416, 0x5202, 3}};
constexpr DeviceTableEntry kAnyInterfaceGen0[] = {{0x0416, 0x511B, kAnyInterface}};
constexpr DeviceTableEntry kWinUsbGen1[] = {{0x0416, 0x5200, kAnyInterface}};
constexpr DeviceTableEntry kGen0Pipe[] = {{0x0416, 0x511C, kAnyInterface}};

using TransportOpenTest = test::ObjectsFolderTest;

// ---- HID ---------------------------------------------------------------------------------------

struct HidMatchCase {
    const char* name;
    std::uint16_t productId;
    int deviceInterface;  // as the system reports it (-1: none)
    bool matches;
};

class HidMatchTest : public TransportOpenTest, public ::testing::WithParamInterface<HidMatchCase> {};

// The product picks the generation and table: only 0x5202 uses the generation 1 table, so
// other_product (0x5203) is tried against the generation 0 table, which does not list it.
TEST_P(HidMatchTest, MatchesProductAndInterface) {
    const HidMatchCase& c = GetParam();
    auto backend = std::make_shared<testing::ScriptedHidBackend>();
    backend->Add(HidInfo("/dev/h", c.productId, c.deviceInterface));
    CHidCmd hid(backend);
    const bool gen1 = c.productId == 0x5202;
    // The third argument is the table's row count; each table here has one row.
    EXPECT_EQ(hid.Open(gen1 ? 1 : 0, gen1 ? kGen1Hid : kAnyInterfaceGen0, 1), c.matches);
    EXPECT_EQ(hid.GetDeviceCount(), c.matches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, HidMatchTest,
    ::testing::Values(HidMatchCase{"interface_3", 0x5202, 3, true},
                      HidMatchCase{"other_interface", 0x5202, 1, false},
                      HidMatchCase{"no_interface_reported", 0x5202, -1, false},
                      HidMatchCase{"any_interface", 0x511B, 7, true},
                      HidMatchCase{"any_interface_none_reported", 0x511B, -1, true},
                      HidMatchCase{"other_product", 0x5203, 3, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Open reports true because a device of the table was found, yet none enters the list: one fails
// to open, and the other reports a packet size of 0 (1-byte reports). With no device, the packet
// size is 0.
TEST_F(TransportOpenTest, HidReportsAMatchEvenWhenNoMatchingDeviceOpens) {
    auto backend = std::make_shared<testing::ScriptedHidBackend>();
    backend->Add(HidInfo("/dev/h", 0x511B, 0), OpenStatus::Failed);
    backend->Add(HidInfo("/dev/unknown-report-size", 0x511B, 0, /*packetSize=*/0));
    CHidCmd hid(backend);
    EXPECT_TRUE(hid.Open(0, kAnyInterfaceGen0, 1));
    EXPECT_EQ(hid.GetDeviceCount(), 0u);
    EXPECT_EQ(hid.GetPacketSize(PacketDirection::HostToAdapter), 0);
}

// After CloseOthers the count stays 3, so indices do not shift and index 1 is still /dev/b. A
// 64-byte packet goes out as a 65-byte transfer with report ID 0 first.
TEST_F(TransportOpenTest, HidCloseOthersKeepsPositionsAndOnlyTheSelectedDeviceWorks) {
    auto backend = std::make_shared<testing::ScriptedHidBackend>();
    for (const char* path : {"/dev/a", "/dev/b", "/dev/c"}) backend->Add(HidInfo(path, 0x511B, 0));
    CHidCmd hid(backend);
    ASSERT_TRUE(hid.Open(0, kAnyInterfaceGen0, 1));
    hid.SelectDevice(1);
    hid.CloseOthers();
    EXPECT_EQ(hid.GetDeviceCount(), 3u);
    std::uint8_t packet[64] = {};
    backend->Device("/dev/b").ExpectWrite({0}, 65);
    EXPECT_TRUE(hid.Write(packet, 64, nullptr, 10));
    hid.SelectDevice(0);
    EXPECT_FALSE(hid.Write(packet, 64, nullptr, 10));  // closed: fails at once, nothing written
    EXPECT_TRUE(backend->Device("/dev/a").Written().empty());
    hid.CloseAll();
    EXPECT_EQ(hid.GetDeviceCount(), 0u);
    // Checks that /dev/b's expected write was actually consumed.
    backend->VerifyAll();
}

// The expected names show that '/', '-', '&' and '.' in the path become '_', with a fixed suffix
// per device.
TEST_F(TransportOpenTest, EachSelectedDeviceGetsTheAreaNamedAfterItsPath) {
    auto backend = std::make_shared<testing::ScriptedHidBackend>();
    backend->Add(HidInfo("/tmp/bus/A-VID_0416&PID_511B&MI_00.sock", 0x511B, 0));
    backend->Add(HidInfo("/tmp/bus/B-VID_0416&PID_511B&MI_00.sock", 0x511B, 0));
    CHidCmd hid(backend);
    ASSERT_TRUE(hid.Open(0, kAnyInterfaceGen0, 1));
    EXPECT_EQ(hid.GetShareArea()->GetMappingName(),
              "_tmp_bus_A_VID_0416_PID_511B_MI_00_sock-12d3688b-44c0-412a-85dd-5ebcfea9f503");
    EXPECT_EQ(hid.SelectDevice(1), 0u);
    // After selecting device 1, the area's lock is named after B's path, not A's.
    EXPECT_EQ(hid.GetShareArea()->GetAreaLock().GetName(),
              "_tmp_bus_B_VID_0416_PID_511B_MI_00_sock-5004780a-b256-43f3-88f5-1c1a798e40b3");
}

// ---- WinUSB ------------------------------------------------------------------------------------

TEST_F(TransportOpenTest, EachWinUsbTransportKeepsOnlyTheProductsOfItsTable) {
    // Two WinUSB devices with different products and packet sizes; the generation 1 table keeps
    // only 0x5200, so index 0 is the 512-byte device.
    auto backend = std::make_shared<testing::ScriptedBulkBackend>();
    backend->Add(BulkInfo("usb:1-1:0", BulkKind::WinUsb, 0x511C, 64));
    backend->Add(BulkInfo("usb:1-2:0", BulkKind::WinUsb, 0x5200, 512));
    CWinUSB gen1(backend);
    ASSERT_TRUE(gen1.Open(1, kWinUsbGen1, 1));
    ASSERT_EQ(gen1.GetDeviceCount(), 1u);
    UsbDeviceDescription kept;
    ASSERT_TRUE(gen1.DescribeDevice(0, kept));
    EXPECT_EQ(kept.productId, 0x5200);
    // Device 0 is the one that remained, and its own path names the area.
    EXPECT_EQ(gen1.GetShareArea()->GetMappingName().rfind(CommandAreaBaseName("usb:1-2:0"), 0), 0u);
    EXPECT_EQ(gen1.GetPacketSize(PacketDirection::HostToAdapter), 512);

    gen1.CloseAll();  // one holder at a time: let the other transport have them
    // A new transport on the same backend opens new handles onto the same scripts.
    CWinUSB gen0(backend);
    ASSERT_TRUE(gen0.Open(0, kGen0Pipe, 1));
    ASSERT_TRUE(gen0.DescribeDevice(0, kept));
    EXPECT_EQ(kept.productId, 0x511C);
    EXPECT_EQ(gen0.GetPacketSize(PacketDirection::AdapterToHost), 64);
}

// A Busy device counts in GetOpenFailed, but the other device still opens and Open succeeds. With
// only the busy device, Open fails and the count is still 1.
TEST_F(TransportOpenTest, AWinUsbDeviceHeldElsewhereSetsOpenFailedWithoutStoppingTheOthers) {
    auto backend = std::make_shared<testing::ScriptedBulkBackend>();
    backend->Add(BulkInfo("usb:1-1:0", BulkKind::WinUsb, 0x5200, 512), OpenStatus::Busy);
    backend->Add(BulkInfo("usb:1-2:0", BulkKind::WinUsb, 0x5200, 512));
    CWinUSB winUsb(backend);
    EXPECT_TRUE(winUsb.Open(1, kWinUsbGen1, 1));
    EXPECT_EQ(winUsb.GetOpenFailed(), 1);
    EXPECT_EQ(winUsb.GetDeviceCount(), 1u);

    auto onlyHeld = std::make_shared<testing::ScriptedBulkBackend>();
    onlyHeld->Add(BulkInfo("usb:1-1:0", BulkKind::WinUsb, 0x5200, 512), OpenStatus::Busy);
    CWinUSB none(onlyHeld);
    EXPECT_FALSE(none.Open(1, kWinUsbGen1, 1));
    EXPECT_EQ(none.GetOpenFailed(), 1);
}

// A device another program holds stays out of the device list, as every device that does not
// open does; only the transport whose products it is reports it as held, so that a missing
// adapter can be told as held instead of absent. A device that fails for another reason is not
// held.
struct HeldCase {
    const char* name;
    const char* kind;           // "hid", "winusb" or "bulk"
    std::uint16_t productId;    // of the one device, which the table may or may not list
    OpenStatus openStatus;
    bool reportedHeld;
};

class HeldDeviceTest : public TransportOpenTest, public ::testing::WithParamInterface<HeldCase> {};

// Builds one device on the backend its kind uses, and opens it with that kind's table: generation
// 1 for hid and winusb, generation 0 for bulk.
TEST_P(HeldDeviceTest, OnlyABusyDeviceOfTheTableIsReportedHeld) {
    const HeldCase& c = GetParam();
    const std::string kind = c.kind;
    auto hidBackend = std::make_shared<testing::ScriptedHidBackend>();
    auto bulkBackend = std::make_shared<testing::ScriptedBulkBackend>();
    std::unique_ptr<CUsbCmd> transport;
    if (kind == "hid") {
        hidBackend->Add(HidInfo("/dev/hidraw3", c.productId, 3), c.openStatus);
        transport = std::make_unique<CHidCmd>(hidBackend);
        transport->Open(1, kGen1Hid, 1);
    } else if (kind == "winusb") {
        bulkBackend->Add(BulkInfo("usb:1-1:0", BulkKind::WinUsb, c.productId, 512), c.openStatus);
        transport = std::make_unique<CWinUSB>(bulkBackend);
        transport->Open(1, kWinUsbGen1, 1);
        // Only WinUSB is checked here: GetOpenFailed counts Failed as well as Busy, while the held
        // report lists only Busy.
        EXPECT_EQ(static_cast<CWinUSB&>(*transport).GetOpenFailed(), c.openStatus != OpenStatus::Ok ? 1 : 0);
    } else {
        bulkBackend->Add(BulkInfo("bulk:B0", BulkKind::BulkDriver, c.productId, 64), c.openStatus);
        transport = std::make_unique<CBulkUSB>(bulkBackend);
        transport->Open(0, kGen0Pipe, 1);
    }
    EXPECT_EQ(transport->GetDeviceCount(), c.openStatus == OpenStatus::Ok ? 1u : 0u);
    const SearchReport& report = transport->GetSearchReport();
    // A device is held only if it is Busy and its product is in the table:
    // winusb_busy_other_generation (0x511C) is not in the generation 1 table, so nothing is
    // reported.
    ASSERT_EQ(report.held.size(), c.reportedHeld ? 1u : 0u);
    if (c.reportedHeld) {
        EXPECT_EQ(report.held[0].productId, c.productId);
        EXPECT_EQ(report.held[0].vendorId, 0x0416);
        EXPECT_FALSE(report.held[0].path.empty());
    }
    // The report tells of the latest search until the next one, also once everything is closed.
    transport->CloseAll();
    EXPECT_EQ(transport->GetSearchReport().held.size(), report.held.size()) << "kept after closing";
}

INSTANTIATE_TEST_SUITE_P(
    Transports, HeldDeviceTest,
    ::testing::Values(HeldCase{"winusb_busy", "winusb", 0x5200, OpenStatus::Busy, true},
                      HeldCase{"winusb_busy_other_generation", "winusb", 0x511C, OpenStatus::Busy, false},
                      HeldCase{"winusb_failed", "winusb", 0x5200, OpenStatus::Failed, false},
                      HeldCase{"winusb_free", "winusb", 0x5200, OpenStatus::Ok, false},
                      HeldCase{"bulk_busy", "bulk", 0x511C, OpenStatus::Busy, true},
                      HeldCase{"bulk_busy_not_in_table", "bulk", 0x5200, OpenStatus::Busy, false},
                      HeldCase{"bulk_failed", "bulk", 0x511C, OpenStatus::Failed, false},
                      HeldCase{"hid_busy", "hid", 0x5202, OpenStatus::Busy, true},
                      HeldCase{"hid_failed", "hid", 0x5202, OpenStatus::Failed, false}),
    [](const auto& param) { return std::string(param.param.name); });

// One device that opens but cannot carry the channel fails the whole WinUSB open, whether the
// backend says so (Unusable) or its description lacks a pipe.
struct UnusableCase {
    const char* name;
    OpenStatus status;
    std::uint16_t outPacketSize;
};

class UnusableWinUsbTest : public TransportOpenTest, public ::testing::WithParamInterface<UnusableCase> {};

// One good device plus one that opens but cannot be used: the good one is dropped too, leaving no
// devices and a packet size of 0.
TEST_P(UnusableWinUsbTest, OneUnusableDeviceFailsTheWholeOpen) {
    auto backend = std::make_shared<testing::ScriptedBulkBackend>();
    backend->Add(BulkInfo("usb:1-1:0", BulkKind::WinUsb, 0x5200, 512));
    platform::BulkDeviceInfo unusable = BulkInfo("usb:1-2:0", BulkKind::WinUsb, 0x5200, 512);
    // An out packet size of 0 is how the description lacks the out pipe in no_out_pipe.
    unusable.outPacketSize = GetParam().outPacketSize;
    backend->Add(unusable, GetParam().status);
    CWinUSB winUsb(backend);
    EXPECT_FALSE(winUsb.Open(1, kWinUsbGen1, 1));
    EXPECT_EQ(winUsb.GetDeviceCount(), 0u);
    EXPECT_EQ(winUsb.GetPacketSize(PacketDirection::HostToAdapter), 0);
    EXPECT_EQ(winUsb.GetOpenFailed(), 0) << "it did open: not a device held elsewhere";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, UnusableWinUsbTest,
    ::testing::Values(UnusableCase{"no_out_pipe", OpenStatus::Ok, 0},
                      UnusableCase{"not_initialised", OpenStatus::Unusable, 512}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Bulk driver -------------------------------------------------------------------------------

TEST_F(TransportOpenTest, BulkSkipsDevicesThatDoNotOpenAndANonDeviceSelectionFailsAtOnce) {
    // Of the four devices only /bus/b stays: a fails to open, c's product is not in the table, and
    // w is listed only for WinUsb.
    auto backend = std::make_shared<testing::ScriptedBulkBackend>();
    backend->Add(BulkInfo("/bus/a", BulkKind::BulkDriver, 0x511C, 64), OpenStatus::Failed);
    backend->Add(BulkInfo("/bus/b", BulkKind::BulkDriver, 0x511C, 64));
    backend->Add(BulkInfo("/bus/c", BulkKind::BulkDriver, 0x5200, 64));  // not in the table
    backend->Add(BulkInfo("/bus/w", BulkKind::WinUsb, 0x511C, 64));      // not a bulk-driver device
    CBulkUSB bulk(backend);
    ASSERT_TRUE(bulk.Open(0, kGen0Pipe, 1));
    ASSERT_EQ(bulk.GetDeviceCount(), 1u);
    UsbDeviceDescription device;
    ASSERT_TRUE(bulk.DescribeDevice(0, device));
    EXPECT_EQ(device.path, "/bus/b");

    // Index 4 is past the single device, so the packet size is 0, the read fails and resets count
    // from 99 to 0, the write sends nothing, and the area has no lock handle.
    EXPECT_EQ(bulk.SelectDevice(4), 0u);
    EXPECT_EQ(bulk.GetPacketSize(PacketDirection::HostToAdapter), 0);
    std::uint8_t packet[64] = {};
    unsigned count = 99;
    EXPECT_FALSE(bulk.Read(packet, 64, &count, 1000));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(bulk.Write(packet, 64, &count, 1000));
    EXPECT_TRUE(backend->Device("/bus/b").Written().empty());
    EXPECT_FALSE(bulk.GetShareArea()->GetAreaLock().HasHandle());
}

// An empty backend gives nothing to open, so Open fails whether the table has one row or none.
TEST_F(TransportOpenTest, BulkWithNothingToOpenFails) {
    auto backend = std::make_shared<testing::ScriptedBulkBackend>();
    CBulkUSB bulk(backend);
    EXPECT_FALSE(bulk.Open(0, kGen0Pipe, 1));
    EXPECT_FALSE(bulk.Open(0, kGen0Pipe, 0));  // an empty table touches nothing
}

}  // namespace
}  // namespace zel
