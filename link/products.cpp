/*
 * Holds the known adapter products and derives from them the device tables that enumeration
 * searches. Each rule picks the products of one generation, either all of them or only those of
 * one pipe kind, and gives each entry the rule's interface number. The six tables are built once,
 * on first use, and last for the rest of the program.
 */
#include "link/products.h"

#include <array>
#include <optional>
#include <vector>

namespace zel::link {
namespace {

// Each row gives vendor ID, product ID, port generation and pipe kind, with None for a product
// without a pipe; the same product ID can appear under both vendor IDs.
constexpr std::array<Product, 15> kProducts{{
    {kVendorId, 0x5200, 1, PipeKind::WinUsb},
    {kVendorId, 0x5201, 1, PipeKind::WinUsb},
    {kVendorId, 0x5202, 1, PipeKind::None},
    {kVendorId, 0x5203, 1, PipeKind::None},
    {kVendorId, 0x5204, 1, PipeKind::WinUsb},
    {kVendorId, 0x5205, 1, PipeKind::None},
    {kVendorId, 0x2004, 1, PipeKind::None},
    {kVendorId, 0x2005, 1, PipeKind::None},
    {kVendorId, 0x2006, 1, PipeKind::WinUsb},
    {kVendorId, 0x2007, 1, PipeKind::WinUsb},
    {kVendorId, 0x2008, 1, PipeKind::WinUsb},
    {kVendorId, 0x511B, 0, PipeKind::None},
    {kVendorId, 0x511D, 0, PipeKind::None},
    {kVendorId, 0x511C, 0, PipeKind::Bulk},
    {kAltVendorId, 0x511B, 0, PipeKind::None},
}};

struct TableRule {
    int generation;
    std::optional<PipeKind> pipe;  // products with this pipe kind (None: without a pipe); nothing: all
    std::uint16_t interface;
};

constexpr std::uint16_t kGen1Hid = static_cast<std::uint16_t>(kGen1HidInterface);

// In the order of the DeviceTable enumeration.
constexpr std::array<TableRule, 6> kTableRules{{
    {1, PipeKind::WinUsb, kAnyInterface},  // W1
    {1, std::nullopt, kGen1Hid},           // H1-full
    {1, PipeKind::None, kGen1Hid},         // H1-short
    {0, PipeKind::Bulk, kAnyInterface},    // B0
    {0, std::nullopt, kAnyInterface},      // H0-full
    {0, PipeKind::None, kAnyInterface},    // H0-short
}};

std::vector<DeviceTableEntry> Build(const TableRule& rule) {
    std::vector<DeviceTableEntry> table;
    for (const Product& product : kProducts) {
        if (product.generation != rule.generation) continue;
        // An empty pipe keeps every product of the generation, and None keeps only the pipe-less
        // ones: generation 1 gives 11 entries in H1-full and 5 in H1-short.
        if (rule.pipe && product.pipe != *rule.pipe) continue;
        table.push_back({product.vendorId, product.productId, rule.interface});
    }
    return table;
}

}  // namespace

std::span<const Product> Products() { return kProducts; }

const Product* FindProduct(std::uint16_t vendorId, std::uint16_t productId) {
    for (const Product& product : kProducts) {
        // Both IDs must match, so 0x511B is found once for each vendor.
        if (product.vendorId == vendorId && product.productId == productId) return &product;
    }
    return nullptr;
}

std::span<const DeviceTableEntry> DeviceTableOf(DeviceTable table) {
    static const std::array<std::vector<DeviceTableEntry>, kTableRules.size()> kTables = [] {
        std::array<std::vector<DeviceTableEntry>, kTableRules.size()> tables;
        for (std::size_t i = 0; i < kTableRules.size(); ++i) tables[i] = Build(kTableRules[i]);
        return tables;
    }();
    // The enumeration value indexes the rules directly; a value past the last table yields an
    // empty span.
    const auto index = static_cast<std::size_t>(table);
    return index < kTables.size() ? std::span<const DeviceTableEntry>(kTables[index])
                                  : std::span<const DeviceTableEntry>();
}

}  // namespace zel::link
