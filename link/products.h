#pragma once
// The Zel-Link products: who they are on USB, which framing they speak, which interfaces they
// offer; and the device tables the host's discovery opens its transports with, all made from the
// one product list. (packaging/70-zel-link.rules and scripts/lib/zel_link_ids.sh are rendered
// from this list too; tests/cpp/link/products_test.cpp fails when they differ.)

#include <cstdint>
#include <span>

namespace zel::link {

inline constexpr std::uint16_t kVendorId = 0x0416;
inline constexpr std::uint16_t kAltVendorId = 0x051A;  // one generation-0 HID product (0x511B)

// The pipe interface a product offers beside HID, if any.
enum class PipeKind { None, WinUsb, Bulk };

struct Product {
    std::uint16_t vendorId;
    std::uint16_t productId;
    int generation;  // port generation: framing and the adapter microcontroller's map
    PipeKind pipe;
};

// Every product, in the order the device tables list them.
std::span<const Product> Products();
// The product with these ids, or null.
const Product* FindProduct(std::uint16_t vendorId, std::uint16_t productId);

// Interfaces and packet sizes (packet bytes per transfer, HID report ID not counted).
inline constexpr int kGen1HidInterface = 3;  // generation-1 HID products use interface 3
inline constexpr unsigned kHidPacketSize = 64;
inline constexpr unsigned kBulkPacketSize = 64;
inline constexpr unsigned kWinUsbGen0PacketSize = 64;
inline constexpr unsigned kWinUsbGen1PacketSize = 512;

// 64 or 512 by generation; 0 for a generation that does not exist.
constexpr unsigned WinUsbPacketSize(int generation) {
    return generation == 0 ? kWinUsbGen0PacketSize : generation == 1 ? kWinUsbGen1PacketSize : 0u;
}

// A device-table entry: vendor id, product id, interface number (0xFFFF: any interface).
inline constexpr std::uint16_t kAnyInterface = 0xFFFF;

struct DeviceTableEntry {
    std::uint16_t m_wVendorId;
    std::uint16_t m_wProductId;
    std::uint16_t m_wInterface;
};

// The tables discovery opens the transports with. The short HID tables leave out the products
// that also offer a pipe interface, so that an adapter already opened on its pipes is not opened a
// second time through HID.
enum class DeviceTable {
    WinUsbGen1,    // W1: generation 1 with WinUSB
    HidGen1Full,   // H1-full: every generation-1 product, HID interface 3
    HidGen1Short,  // H1-short: generation 1 without a pipe, HID interface 3
    BulkGen0,      // B0: generation 0 with the bulk driver (also tried on WinUSB generation 0)
    HidGen0Full,   // H0-full: every generation-0 product, any interface
    HidGen0Short,  // H0-short: generation 0 without a pipe
};

std::span<const DeviceTableEntry> DeviceTableOf(DeviceTable table);

}  // namespace zel::link
