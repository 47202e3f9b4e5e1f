// The real backends (hidapi, libusb) and their combination with the virtual bus. Without USB
// hardware they can only be asked to enumerate: that must work, find no adapter, and report no
// error.

#include "platform/system_backends.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/hidapi_backend.h"
#include "platform/libusb_backend.h"
#include "platform/vbus_hid_backend.h"

namespace zel::platform {
namespace {

TEST(SystemBackendsTest, RealBackendsEnumerateWithoutError) {
    HidapiBackend hid;
    std::vector<HidDeviceInfo> hidDevices;
    std::string error;
    EXPECT_TRUE(hid.Enumerate(hidDevices, error)) << error;
    for (const HidDeviceInfo& device : hidDevices) {
        EXPECT_GE(device.inputReportLength, 1) << device.path;  // a length is always given
    }

    LibusbBackend bulk;
    std::vector<BulkDeviceInfo> bulkDevices;
    EXPECT_TRUE(bulk.Enumerate(BulkKind::WinUsb, bulkDevices, error)) << error;
    EXPECT_TRUE(bulk.Enumerate(BulkKind::BulkDriver, bulkDevices, error)) << error;
    EXPECT_TRUE(bulkDevices.empty());  // no bulk driver on Linux
    EXPECT_EQ(bulk.Open("usb:99-9:0").status, OpenStatus::Failed);
    EXPECT_EQ(hid.Open("/dev/no-such-hidraw").status, OpenStatus::Failed);
}

TEST(SystemBackendsTest, TheSystemBackendsSearchTheVirtualBusToo) {
    char pattern[] = "/tmp/zel-backends-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string bus = std::string(pattern) + "/bus";
    ASSERT_EQ(::setenv("ZEL_VBUS_DIR", bus.c_str(), 1), 0);
    auto hid = MakeSystemHidBackend();
    auto bulk = MakeSystemBulkBackend();
    std::vector<HidDeviceInfo> hidDevices;
    std::vector<BulkDeviceInfo> bulkDevices;
    std::string error;
    EXPECT_TRUE(hid->Enumerate(hidDevices, error)) << error;  // a missing bus folder is an empty bus
    EXPECT_TRUE(bulk->Enumerate(BulkKind::WinUsb, bulkDevices, error)) << error;
    for (const HidDeviceInfo& device : hidDevices) EXPECT_EQ(device.path.rfind(bus, 0), std::string::npos);
    EXPECT_EQ(hid->Open(bus + "/X-VID_0416&PID_511B&MI_00.sock").status, OpenStatus::Failed);
    ::unsetenv("ZEL_VBUS_DIR");
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace zel::platform
