// The product list and what is made from it: the discovery tables, the udev rules and the run
// script's list of USB ids.

#include "link/products.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zel::link {
namespace {

#ifndef ZEL_SOURCE_DIR
#error "ZEL_SOURCE_DIR must name the source tree"
#endif

// Vendor, product and interface copied from one table entry. The defaulted == lets whole vectors
// be compared at once.
struct Entry {
    std::uint16_t vendor;
    std::uint16_t product;
    std::uint16_t interface;
    bool operator==(const Entry&) const = default;
};

// Copies the entries in table order, so the test below checks the order as well as the contents.
std::vector<Entry> EntriesOf(DeviceTable table) {
    std::vector<Entry> entries;
    for (const DeviceTableEntry& e : DeviceTableOf(table)) entries.push_back({e.m_wVendorId, e.m_wProductId, e.m_wInterface});
    return entries;
}

// The tables as the adapters' other tools know them, entry for entry.
TEST(Products, TheDeviceTablesAreTheKnownOnesInTheirOrder) {
    constexpr std::uint16_t v = 0x0416;
    // 0xFFFF in the interface column means any interface; the generation-1 HID tables name
    // interface 3 instead.
    constexpr std::uint16_t any = 0xFFFF;
    struct Case {
        const char* name;
        DeviceTable table;
        std::vector<Entry> entries;
    };
    // The short tables are subsets of the full ones in the same relative order, and the
    // generation-0 HID tables also list one entry under vendor 0x051A.
    const std::vector<Case> cases{
        {"W1", DeviceTable::WinUsbGen1, {{v, 0x5200, any}, {v, 0x5201, any}, {v, 0x5204, any}, {v, 0x2006, any},
                                         {v, 0x2007, any}, {v, 0x2008, any}}},
        {"H1-full", DeviceTable::HidGen1Full, {{v, 0x5200, 3}, {v, 0x5201, 3}, {v, 0x5202, 3}, {v, 0x5203, 3},
                                               {v, 0x5204, 3}, {v, 0x5205, 3}, {v, 0x2004, 3}, {v, 0x2005, 3},
                                               {v, 0x2006, 3}, {v, 0x2007, 3}, {v, 0x2008, 3}}},
        {"H1-short", DeviceTable::HidGen1Short, {{v, 0x5202, 3}, {v, 0x5203, 3}, {v, 0x5205, 3}, {v, 0x2004, 3},
                                                 {v, 0x2005, 3}}},
        {"B0", DeviceTable::BulkGen0, {{v, 0x511C, any}}},
        {"H0-full", DeviceTable::HidGen0Full, {{v, 0x511B, any}, {v, 0x511D, any}, {v, 0x511C, any},
                                               {0x051A, 0x511B, any}}},
        {"H0-short", DeviceTable::HidGen0Short, {{v, 0x511B, any}, {v, 0x511D, any}, {0x051A, 0x511B, any}}},
    };
    for (const Case& c : cases) EXPECT_EQ(EntriesOf(c.table), c.entries) << c.name;
}

TEST(Products, EveryProductIsFoundByItsIdsAndNothingElseIs) {
    // 15 products. Each one must be found again by its own two IDs, and as the same element of the
    // list, not a copy.
    EXPECT_EQ(Products().size(), 15u);
    for (const Product& product : Products()) {
        EXPECT_EQ(FindProduct(product.vendorId, product.productId), &product);
        EXPECT_TRUE(product.generation == 0 || product.generation == 1);
    }
    // A known product ID under the wrong vendor, or an ID next to known ones, finds nothing.
    EXPECT_EQ(FindProduct(0x051A, 0x511C), nullptr);
    EXPECT_EQ(FindProduct(0x0416, 0x5206), nullptr);
}

// ---- Files made from the product list --------------------------------------------------------

std::string Hex4(std::uint16_t value) {
    char text[8];
    // "%04x" gives four zero-padded lower-case digits, the form sysfs uses. Eight bytes are more
    // than enough for any 16-bit value and the NUL.
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

std::string UdevRules() {
    std::string text =
        "# Zel-Link debug adapters: let the user at the seat open them (HID through hidraw, the bulk\n"
        "# interface through libusb) without root. Install to /etc/udev/rules.d/ and run\n"
        "# `udevadm control --reload && udevadm trigger`.\n"
        "# Made from the product list in link/products.cpp; tests/cpp/link/products_test.cpp checks\n"
        "# that it still is (ZEL_UPDATE_PRODUCT_FILES=1 when running that test writes it anew).\n";
    // Two rules per product: one for the USB device node, and one for the hidraw node, matched
    // through ATTRS on its parent USB device. Both grant uaccess.
    for (const Product& product : Products()) {
        const std::string vid = Hex4(product.vendorId);
        const std::string pid = Hex4(product.productId);
        text += "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"" + vid + "\", ATTR{idProduct}==\"" + pid +
                "\", TAG+=\"uaccess\"\n";
        text += "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"" + vid + "\", ATTRS{idProduct}==\"" + pid +
                "\", TAG+=\"uaccess\"\n";
    }
    return text;
}

std::string RunScriptIds() {
    std::string text =
        "# The USB ids of the Zel-Link products (vendor:product, lower-case hex as sysfs writes them),\n"
        "# for scripts/run's check for a plugged-in adapter. Sourced, not run.\n"
        "# Made from the product list in link/products.cpp; tests/cpp/link/products_test.cpp checks\n"
        "# that it still is (ZEL_UPDATE_PRODUCT_FILES=1 when running that test writes it anew).\n"
        "ZEL_LINK_USB_IDS=(\n";
    // One vendor:product pair per line inside a shell array, in product-list order.
    for (const Product& product : Products()) {
        text += "  " + Hex4(product.vendorId) + ":" + Hex4(product.productId) + "\n";
    }
    return text + ")\n";
}

std::string ReadFile(const std::string& path) {
    // A missing file reads as empty text, so the comparison below fails with its message rather
    // than the test stopping.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Products, TheUdevRulesAndTheRunScriptsIdsAreMadeFromTheList) {
    const char* update = std::getenv("ZEL_UPDATE_PRODUCT_FILES");
    struct File {
        std::string path;
        std::string expected;
    };
    for (const File& file : {File{std::string(ZEL_SOURCE_DIR) + "/packaging/70-zel-link.rules", UdevRules()},
                             File{std::string(ZEL_SOURCE_DIR) + "/scripts/lib/zel_link_ids.sh", RunScriptIds()}}) {
        // Files are rewritten only when the variable is exactly "1". The same run then compares
        // what it wrote, so an update run also checks the write.
        if (update != nullptr && std::string(update) == "1") {
            // The unnamed stream is closed at the end of this statement, so the text is on disk
            // before ReadFile opens it.
            std::ofstream(file.path, std::ios::binary | std::ios::trunc) << file.expected;
        }
        EXPECT_EQ(ReadFile(file.path), file.expected)
            << file.path << " differs from the product list; run this test with ZEL_UPDATE_PRODUCT_FILES=1 to "
                            "write it anew";
    }
}

}  // namespace
}  // namespace zel::link
