// The real backends (hidapi, libusb) and their combination with the virtual bus. Without USB
// hardware the real ones can only be asked to enumerate: that must work and report no error. The
// combination must find and open what the virtual bus publishes, as the program does.

#include "platform/system_backends.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/posix/hidapi_backend.h"
#include "platform/posix/libusb_backend.h"
#include "sim/support/running_sim.h"

namespace zel::platform {
namespace {

TEST(SystemBackendsTest, RealBackendsEnumerateWithoutError) {
    HidapiBackend hid;
    std::vector<HidDeviceInfo> hidDevices;
    ListingError error;
    EXPECT_TRUE(hid.Enumerate(hidDevices, error)) << error.reason;
    for (const HidDeviceInfo& device : hidDevices) {
        EXPECT_GE(device.inputReportLength, 1) << device.path;  // a length is always given
    }

    LibusbBackend bulk;
    std::vector<BulkDeviceInfo> bulkDevices;
    EXPECT_TRUE(bulk.Enumerate(BulkKind::WinUsb, bulkDevices, error)) << error.reason;
    EXPECT_TRUE(bulk.Enumerate(BulkKind::BulkDriver, bulkDevices, error)) << error.reason;
    EXPECT_TRUE(bulkDevices.empty());  // no bulk driver on Linux
    EXPECT_EQ(bulk.Open("usb:99-9:0").status, OpenStatus::Failed);
    EXPECT_EQ(hid.Open("/dev/no-such-hidraw").status, OpenStatus::Failed);
}

// Sets ZEL_VBUS_DIR for one test, which the system backends read when they are made.
class BusVariable {
public:
    explicit BusVariable(const std::string& dir) { ::setenv("ZEL_VBUS_DIR", dir.c_str(), 1); }
    ~BusVariable() { ::unsetenv("ZEL_VBUS_DIR"); }
    BusVariable(const BusVariable&) = delete;
    BusVariable& operator=(const BusVariable&) = delete;
};

template <class Info>
const Info* Listed(const std::vector<Info>& devices, const std::string& path) {
    for (const Info& device : devices) {
        if (device.path == path) return &device;
    }
    return nullptr;
}

TEST(SystemBackendsTest, TheSystemBackendsSearchTheVirtualBusToo) {
    // A generation-1 adapter: WinUSB interface 0 and HID interface 3; a generation-0 one on the
    // bulk driver.
    testing::RunningSim sim({"pid=0x5200,serial=SYS1", "pid=0x511C,serial=SYS0"});
    ASSERT_TRUE(sim.Started());
    const BusVariable bus(sim.Sim().BusDir());
    const std::string hidPath = sim.Sim().BusDir() + "/SYS1-VID_0416&PID_5200&MI_03.sock";
    const std::string winUsbPath = sim.Sim().BusDir() + "/SYS1-VID_0416&PID_5200&MI_00.sock";
    const std::string bulkPath = sim.Sim().BusDir() + "/SYS0-VID_0416&PID_511C&MI_00.sock";

    auto hid = MakeSystemHidBackend();
    std::vector<HidDeviceInfo> hidDevices;
    ListingError error;
    ASSERT_TRUE(hid->Enumerate(hidDevices, error)) << error.reason;
    const HidDeviceInfo* listedHid = Listed(hidDevices, hidPath);
    ASSERT_NE(listedHid, nullptr) << "the bus's HID interface is listed";
    EXPECT_EQ(listedHid->interfaceNumber, 3);
    EXPECT_EQ(listedHid->inputReportLength, 65);
    HidOpenResult openedHid = hid->Open(hidPath);
    ASSERT_EQ(openedHid.status, OpenStatus::Ok) << openedHid.error;
    EXPECT_EQ(openedHid.device->Info().productId, 0x5200);

    auto bulk = MakeSystemBulkBackend();
    std::vector<BulkDeviceInfo> winUsbDevices;
    std::vector<BulkDeviceInfo> bulkDevices;
    ASSERT_TRUE(bulk->Enumerate(BulkKind::WinUsb, winUsbDevices, error)) << error.reason;
    ASSERT_TRUE(bulk->Enumerate(BulkKind::BulkDriver, bulkDevices, error)) << error.reason;
    ASSERT_NE(Listed(winUsbDevices, winUsbPath), nullptr);
    EXPECT_EQ(Listed(winUsbDevices, winUsbPath)->inPacketSize, 512);
    ASSERT_NE(Listed(bulkDevices, bulkPath), nullptr);
    EXPECT_EQ(Listed(bulkDevices, hidPath), nullptr) << "each kind lists its own interfaces";

    // A fresh backend that has listed nothing yet still opens a path the bus publishes.
    BulkOpenResult openedWinUsb = MakeSystemBulkBackend()->Open(winUsbPath);
    ASSERT_EQ(openedWinUsb.status, OpenStatus::Ok) << openedWinUsb.error;
    EXPECT_EQ(bulk->Open(winUsbPath).status, OpenStatus::Busy) << "one holder at a time";
    BulkOpenResult openedBulk = bulk->Open(bulkPath);
    EXPECT_EQ(openedBulk.status, OpenStatus::Ok) << openedBulk.error;

    EXPECT_EQ(hid->Open(sim.Sim().BusDir() + "/X-VID_0416&PID_511B&MI_00.sock").status, OpenStatus::Failed);
    EXPECT_EQ(sim.Control("unplug 0"), "ok\n");
    EXPECT_EQ(hid->Open(hidPath).status, OpenStatus::Failed) << "an unplugged device does not open";
}

}  // namespace
}  // namespace zel::platform
