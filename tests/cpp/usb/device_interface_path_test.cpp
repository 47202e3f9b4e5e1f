// What Windows' device interface paths tell the backends (interface number, USB ids, interface
// class), checked on every system: every product of the device tables, described by the path
// Windows gives it, must match exactly the table entries it matches with the numbers the Linux
// backends report for it.

#include "platform/device_interface_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "link/products.h"
#include "usb/device_table.h"

namespace zel::platform {
namespace {

using link::DeviceTable;

// These class strings end each built path, and the interface kind is read from them; the two Lower
// ones are spelled in lowercase, and the kind test sets kWinUsbClassLower beside the library's own
// kWinUsbInterfaceClass.
constexpr const char* kHidClass = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr const char* kWinUsbClassLower = "{803557fa-2ae7-4df3-b413-c6075a41dd99}";
constexpr const char* kBulkClassLower = "{00873fdf-61a8-11d1-aa5e-00c04fb1728b}";

// A path as SetupAPI writes it: "\\?\<bus>#vid_....&pid_....[&mi_..]#<instance>#<class>".
std::string WindowsPath(const char* bus, std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                        const char* interfaceClass, bool upperCase = false) {
    char ids[64];
    // A negative interface number writes no MI part, as for a single-interface device; otherwise
    // the number goes out as two hex digits, so 3 gives "mi_03" and 10 gives "mi_0a", or "MI_0A"
    // in upper case.
    if (interfaceNumber < 0) {
        std::snprintf(ids, sizeof ids, upperCase ? "VID_%04X&PID_%04X" : "vid_%04x&pid_%04x", vendorId, productId);
    } else {
        std::snprintf(ids, sizeof ids, upperCase ? "VID_%04X&PID_%04X&MI_%02X" : "vid_%04x&pid_%04x&mi_%02x", vendorId,
                      productId, interfaceNumber);
    }
    return std::string("\\\\?\\") + bus + "#" + ids + "#7&2a3b4c5d&0&0000#" + interfaceClass;
}

// The HID interface number the Linux backends report for a product (hidraw and the bus alike).
int LinuxHidInterface(const link::Product& product) {
    // For generation 0 this is 0, while its Windows path names no interface and parses as -1; the
    // HID test below requires both numbers to find the same table entry.
    return product.generation == 1 ? link::kGen1HidInterface : 0;
}

// Each product is written into a HID path in both cases and looked up in all four HID tables; the
// match through the number parsed from the path must be the very entry, or the same null, that the
// Linux number finds.
TEST(DeviceInterfacePathTest, EveryProductsHidPathMatchesTheTablesAsOnLinux) {
    const DeviceTable hidTables[] = {DeviceTable::HidGen1Full, DeviceTable::HidGen1Short, DeviceTable::HidGen0Full,
                                     DeviceTable::HidGen0Short};
    for (const link::Product& product : link::Products()) {
        // Generation 1 is a composite device (the HID interface is named in the path); generation 0
        // has one interface (none named).
        const int named = product.generation == 1 ? link::kGen1HidInterface : -1;
        for (const bool upper : {false, true}) {
            const std::string path = WindowsPath("hid", product.vendorId, product.productId, named, kHidClass, upper);
            ASSERT_EQ(InterfaceNumberInPath(path), named) << path;
            for (const DeviceTable table : hidTables) {
                const auto entries = link::DeviceTableOf(table);
                // Comparing the returned pointers lets a product that is absent from a table pass
                // only when both lookups miss it.
                EXPECT_EQ(FindHidMatch(entries, product.vendorId, product.productId, InterfaceNumberInPath(path)),
                          FindHidMatch(entries, product.vendorId, product.productId, LinuxHidInterface(product)))
                    << path << " in table " << static_cast<int>(table);
            }
        }
    }
}

// Interface 0 written into a generation-1 path must find no entry in either generation-1 HID
// table, so those entries depend on the interface number and not on the ids alone.
TEST(DeviceInterfacePathTest, AGeneration1HidPathOfAnotherInterfaceMatchesNoTable) {
    for (const link::Product& product : link::Products()) {
        if (product.generation != 1) continue;
        const std::string path = WindowsPath("hid", product.vendorId, product.productId, 0, kHidClass);
        for (const DeviceTable table : {DeviceTable::HidGen1Full, DeviceTable::HidGen1Short}) {
            EXPECT_EQ(FindHidMatch(link::DeviceTableOf(table), product.vendorId, product.productId,
                                   InterfaceNumberInPath(path)),
                      nullptr)
                << path;
        }
    }
}

// WinUSB products are written with interface 0 named and bulk-driver products with none, each
// ending in its own class; the path must give back both ids and the kind, and the parsed ids must
// pick the same entry as the product's own ids.
TEST(DeviceInterfacePathTest, EveryPipeProductsPathNamesItsIdsAndKind) {
    for (const link::Product& product : link::Products()) {
        if (product.pipe == link::PipeKind::None) continue;
        const bool winUsb = product.pipe == link::PipeKind::WinUsb;
        const std::string path = WindowsPath("usb", product.vendorId, product.productId, winUsb ? 0 : -1,
                                             winUsb ? kWinUsbClassLower : kBulkClassLower);
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        ASSERT_TRUE(UsbIdsInPath(path, vendorId, productId)) << path;
        EXPECT_EQ(vendorId, product.vendorId);
        EXPECT_EQ(productId, product.productId);
        BulkKind kind = BulkKind::BulkDriver;
        ASSERT_TRUE(BulkKindOfPath(path, kind)) << path;
        EXPECT_EQ(kind, winUsb ? BulkKind::WinUsb : BulkKind::BulkDriver) << path;
        // Both pipe tables are searched for every pipe product, so an id misread into another
        // product's ids shows up in whichever table holds either one.
        for (const DeviceTable table : {DeviceTable::WinUsbGen1, DeviceTable::BulkGen0}) {
            const auto entries = link::DeviceTableOf(table);
            EXPECT_EQ(FindProductMatch(entries, vendorId, productId),
                      FindProductMatch(entries, product.vendorId, product.productId))
                << path;
        }
    }
}

// The tag is read only as all-lowercase "mi_" with lowercase hex or all-uppercase "MI_" with
// uppercase hex, always two digits; the first tag of a form that has digits counts, and the
// lowercase form is searched first, which is why "MI_05&mi_02" gives 2.
TEST(DeviceInterfacePathTest, InterfaceNumbersAreReadAsTheSystemWritesThem) {
    struct Case { const char* path; int interfaceNumber; };
    const Case cases[] = {
        {"\\\\?\\hid#vid_0416&pid_5200&mi_03#x", 3},
        {"\\\\?\\HID#VID_0416&PID_5200&MI_03#X", 3},
        {"\\\\?\\hid#vid_0416&pid_5200&mi_0a#x", 10},
        {"\\\\?\\HID#VID_0416&PID_5200&MI_0A#X", 10},
        {"\\\\?\\hid#vid_0416&pid_5200&Mi_03#x", -1},  // neither the lower nor the upper form
        {"\\\\?\\HID#VID_0416&PID_5200&MI_0a#X", -1},  // upper tag, lower digits
        {"\\\\?\\hid#vid_0416&pid_5200&mi_3#x", -1},   // one digit
        {"\\\\?\\hid#vid_0416&pid_511b#x", -1},
        {"\\\\?\\hid#mi_zz&mi_04#x", 4},               // the first tag that has digits
        {"\\\\?\\hid#vid_0416&pid_5200#MI_05&mi_02", 2},  // the lower form comes first
        {"mi_0", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(InterfaceNumberInPath(c.path), c.interfaceNumber) << c.path;
}

// Unlike the interface tag, the id tags are taken in any mix of case ("Vid_", "pId_"); each needs
// four hex digits, and a path missing either id, with too few digits or with a non-hex digit, is
// refused.
TEST(DeviceInterfacePathTest, UsbIdsAreReadInAnyCaseAndBothAreNeeded) {
    struct Case { const char* path; bool named; std::uint16_t vendorId; std::uint16_t productId; };
    const Case cases[] = {
        {"\\\\?\\usb#vid_0416&pid_511c#5&1f&0&1#{x}", true, 0x0416, 0x511C},
        {"\\\\?\\USB#VID_051A&PID_511B#5", true, 0x051A, 0x511B},
        {"\\\\?\\usb#Vid_0416&pId_52aF#5", true, 0x0416, 0x52AF},
        {"\\\\?\\usb#vid_0416#5", false, 0, 0},
        {"\\\\?\\usb#vid_04&pid_511c#5", false, 0, 0},
        {"\\\\?\\usb#vid_041g&pid_511c#5", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        ASSERT_EQ(UsbIdsInPath(c.path, vendorId, productId), c.named) << c.path;
        if (!c.named) continue;
        EXPECT_EQ(vendorId, c.vendorId) << c.path;
        EXPECT_EQ(productId, c.productId) << c.path;
    }
}

// The kind comes only from the class a path ends in: the HID class at the end, the WinUSB class in
// the middle and a Linux device path all give false, and the kind is checked only when it is
// known.
TEST(DeviceInterfacePathTest, TheKindIsTheInterfaceClassThePathEndsIn) {
    struct Case { std::string path; bool known; BulkKind kind; };
    const Case cases[] = {
        {std::string("\\\\?\\usb#vid_0416&pid_5200#1#") + kWinUsbClassLower, true, BulkKind::WinUsb},
        {std::string("\\\\?\\usb#vid_0416&pid_5200#1#") + std::string(kWinUsbInterfaceClass), true, BulkKind::WinUsb},
        {std::string("\\\\?\\usb#vid_0416&pid_511c#1#") + kBulkClassLower, true, BulkKind::BulkDriver},
        {std::string("\\\\?\\hid#vid_0416&pid_511c#1#") + kHidClass, false, BulkKind::WinUsb},
        {std::string("\\\\?\\usb#") + kWinUsbClassLower + "#1", false, BulkKind::WinUsb},
        {"/dev/hidraw0", false, BulkKind::WinUsb},
    };
    for (const Case& c : cases) {
        BulkKind kind = BulkKind::WinUsb;
        ASSERT_EQ(BulkKindOfPath(c.path, kind), c.known) << c.path;
        if (c.known) {
            EXPECT_EQ(kind, c.kind) << c.path;
        }
    }
}

// A pipe path is the device path with a backslash and PIPE00 for true or PIPE01 for false.
TEST(DeviceInterfacePathTest, TheBulkDriversPipesAreFilesUnderTheDevicePath) {
    const std::string device = std::string("\\\\?\\usb#vid_0416&pid_511c#1#") + kBulkClassLower;
    EXPECT_EQ(BulkDriverPipePath(device, true), device + "\\PIPE00");
    EXPECT_EQ(BulkDriverPipePath(device, false), device + "\\PIPE01");
}

}  // namespace
}  // namespace zel::platform
