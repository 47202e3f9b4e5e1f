#pragma once
// Device tables: which USB products a transport opens (the tables themselves are in
// link/products.h). An entry is (vendor id, product id, interface number); interface number
// 0xFFFF matches any interface.

#include <cstdint>
#include <span>

#include "link/products.h"

namespace zel {

using link::DeviceTableEntry;
using link::kAnyInterface;

// HID: vendor and product equal, and the entry's interface is 0xFFFF or the interface number the
// system reports for the device (-1 when it reports none: then only 0xFFFF matches). The first
// matching entry, or null.
const DeviceTableEntry* FindHidMatch(std::span<const DeviceTableEntry> table, std::uint16_t vendorId,
                                     std::uint16_t productId, int interfaceNumber);

// WinUSB and the bulk driver: vendor and product only; the entries' interface is not used.
const DeviceTableEntry* FindProductMatch(std::span<const DeviceTableEntry> table,
                                         std::uint16_t vendorId, std::uint16_t productId);

}  // namespace zel
