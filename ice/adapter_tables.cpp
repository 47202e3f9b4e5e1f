/*
 * Six fixed device tables, each a list of vendor ID, product ID and interface entries, are exposed
 * as spans over static storage. Discovery picks one table per transport: WinUSB generation 1, HID
 * generation 1 (full or short), bulk generation 0, and HID generation 0 (full or short). Each
 * short table is its full table minus the entries of the matching pipe table, so a product offered
 * there is matched by only one transport.
 */
#include "ice/adapter_tables.h"

#include <array>

namespace zel::adapter_tables {
namespace {

constexpr std::uint16_t kVid = 0x0416;
// kAltVid appears only in the generation-0 HID tables, for product 0x511B.
constexpr std::uint16_t kAltVid = 0x051A;

constexpr std::array<DeviceTableEntry, 6> kWinUsbGen1{{
    {kVid, 0x5200, kAnyInterface}, {kVid, 0x5201, kAnyInterface}, {kVid, 0x5204, kAnyInterface},
    {kVid, 0x2006, kAnyInterface}, {kVid, 0x2007, kAnyInterface}, {kVid, 0x2008, kAnyInterface},
}};
constexpr std::array<DeviceTableEntry, 11> kHidGen1Full{{
    {kVid, 0x5200, 3}, {kVid, 0x5201, 3}, {kVid, 0x5202, 3}, {kVid, 0x5203, 3},
    {kVid, 0x5204, 3}, {kVid, 0x5205, 3}, {kVid, 0x2004, 3}, {kVid, 0x2005, 3},
    {kVid, 0x2006, 3}, {kVid, 0x2007, 3}, {kVid, 0x2008, 3},
}};
// The full table minus 0x5200, 0x5201, 0x5204, 0x2006, 0x2007 and 0x2008, which are exactly the
// six WinUSB generation-1 entries.
constexpr std::array<DeviceTableEntry, 5> kHidGen1Short{{
    {kVid, 0x5202, 3}, {kVid, 0x5203, 3}, {kVid, 0x5205, 3}, {kVid, 0x2004, 3}, {kVid, 0x2005, 3},
}};
constexpr std::array<DeviceTableEntry, 1> kBulkGen0{{
    {kVid, 0x511C, kAnyInterface},
}};
constexpr std::array<DeviceTableEntry, 4> kHidGen0Full{{
    {kVid, 0x511B, kAnyInterface}, {kVid, 0x511D, kAnyInterface}, {kVid, 0x511C, kAnyInterface},
    {kAltVid, 0x511B, kAnyInterface},
}};
// The full generation-0 table minus 0x511C, the one product of the bulk table.
constexpr std::array<DeviceTableEntry, 3> kHidGen0Short{{
    {kVid, 0x511B, kAnyInterface}, {kVid, 0x511D, kAnyInterface}, {kAltVid, 0x511B, kAnyInterface},
}};

}  // namespace

// The arrays have static storage, so the returned spans stay valid for the whole program.
std::span<const DeviceTableEntry> WinUsbGen1() { return kWinUsbGen1; }
std::span<const DeviceTableEntry> HidGen1Full() { return kHidGen1Full; }
std::span<const DeviceTableEntry> HidGen1Short() { return kHidGen1Short; }
std::span<const DeviceTableEntry> BulkGen0() { return kBulkGen0; }
std::span<const DeviceTableEntry> HidGen0Full() { return kHidGen0Full; }
std::span<const DeviceTableEntry> HidGen0Short() { return kHidGen0Short; }

}  // namespace zel::adapter_tables
