/*
 * Linear searches of a device table that return the first matching entry, so an earlier entry wins
 * when several match.
 */
#include "usb/device_table.h"

namespace zel {

const DeviceTableEntry* FindHidMatch(std::span<const DeviceTableEntry> table, std::uint16_t vendorId,
                                     std::uint16_t productId, int interfaceNumber) {
    for (const DeviceTableEntry& entry : table) {
        if (entry.m_wVendorId != vendorId || entry.m_wProductId != productId) continue;
        // For example, an entry for interface 2 matches a device reporting interface 2 but not one
        // reporting 0.
        if (entry.m_wInterface == kAnyInterface || entry.m_wInterface == interfaceNumber) return &entry;
    }
    return nullptr;
}

const DeviceTableEntry* FindProductMatch(std::span<const DeviceTableEntry> table,
                                         std::uint16_t vendorId, std::uint16_t productId) {
    for (const DeviceTableEntry& entry : table) {
        if (entry.m_wVendorId == vendorId && entry.m_wProductId == productId) return &entry;
    }
    return nullptr;
}

}  // namespace zel
