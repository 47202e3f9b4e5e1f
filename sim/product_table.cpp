/*
 * Holds the fixed list of simulated products and finds one by vendor and product ID. InterfacesOf
 * then turns a product's generation and pipe kind into the interfaces published for it, pipe
 * before HID.
 */
#include "sim/product_table.h"

#include <array>

#include "platform/zel_link_map.h"

namespace zel::sim {
namespace {

namespace link = platform::link;

// Product 0x511B appears under two vendor IDs, so a lookup needs both IDs to find its row.
constexpr std::array<ProductInfo, 15> kProducts{{
    // Generation 1 with WinUSB and HID interface 3.
    {link::kVendorId, 0x5200, 1, PipeKind::WinUsb},
    {link::kVendorId, 0x5201, 1, PipeKind::WinUsb},
    {link::kVendorId, 0x5204, 1, PipeKind::WinUsb},
    {link::kVendorId, 0x2006, 1, PipeKind::WinUsb},
    {link::kVendorId, 0x2007, 1, PipeKind::WinUsb},
    {link::kVendorId, 0x2008, 1, PipeKind::WinUsb},
    // Generation 1, HID interface 3 only.
    {link::kVendorId, 0x5202, 1, PipeKind::None},
    {link::kVendorId, 0x5203, 1, PipeKind::None},
    {link::kVendorId, 0x5205, 1, PipeKind::None},
    {link::kVendorId, 0x2004, 1, PipeKind::None},
    {link::kVendorId, 0x2005, 1, PipeKind::None},
    // Generation 0.
    {link::kVendorId, 0x511C, 0, PipeKind::Bulk},
    {link::kVendorId, 0x511B, 0, PipeKind::None},
    {link::kVendorId, 0x511D, 0, PipeKind::None},
    {link::kAltVendorId, 0x511B, 0, PipeKind::None},
}};

}  // namespace

std::span<const ProductInfo> KnownProducts() { return kProducts; }

// A linear search: the first match is returned as a pointer into the static table, valid for the
// whole run, and null means the product is unknown.
const ProductInfo* FindProduct(std::uint16_t vendorId, std::uint16_t productId) {
    for (const ProductInfo& product : kProducts) {
        if (product.vendorId == vendorId && product.productId == productId) return &product;
    }
    return nullptr;
}

std::vector<InterfaceSpec> InterfacesOf(int generation, PipeKind pipe) {
    using platform::VbusKind;
    std::vector<InterfaceSpec> interfaces;
    // Generation 1 puts HID at kGen1HidInterface whether or not a WinUSB pipe sits at 0; any other
    // generation takes the generation-0 layout below.
    if (generation == 1) {
        if (pipe != PipeKind::None) {
            interfaces.push_back({VbusKind::WinUsb, 0, link::kWinUsbGen1PacketSize,
                                  link::kWinUsbGen1PacketSize});
        }
        interfaces.push_back({VbusKind::Hid, link::kGen1HidInterface, link::kHidPacketSize,
                              link::kHidPacketSize});
        return interfaces;
    }
    if (pipe == PipeKind::Bulk) {
        interfaces.push_back({VbusKind::Bulk, 0, link::kBulkPacketSize, link::kBulkPacketSize});
    } else if (pipe == PipeKind::WinUsb) {
        interfaces.push_back({VbusKind::WinUsb, 0, link::kWinUsbGen0PacketSize,
                              link::kWinUsbGen0PacketSize});
    }
    // Example: product 0x511C (generation 0, bulk) gets bulk interface 0 and HID interface 1,
    // while 0x511D gets HID interface 0 only.
    interfaces.push_back({VbusKind::Hid, pipe == PipeKind::None ? 0 : 1, link::kHidPacketSize,
                          link::kHidPacketSize});
    return interfaces;
}

}  // namespace zel::sim
