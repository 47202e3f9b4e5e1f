#pragma once
// The device tables discovery opens the transports with: which Zel-Link products each transport
// looks for. Generation-1 products (0x52xx, 0x20xx) use the 2-byte length framing and HID
// interface 3; generation-0 products (0x511B, 0x511C, 0x511D) the 1-byte framing. The short HID
// tables leave out the products that also offer a WinUSB or bulk interface, so that an adapter
// already opened on its pipes is not opened a second time through HID.

#include <span>

#include "usb/device_table.h"

namespace zel::adapter_tables {

std::span<const DeviceTableEntry> WinUsbGen1();   // W1
std::span<const DeviceTableEntry> HidGen1Full();  // H1-full
std::span<const DeviceTableEntry> HidGen1Short(); // H1-short
std::span<const DeviceTableEntry> BulkGen0();     // B0 (bulk driver and WinUSB generation 0)
std::span<const DeviceTableEntry> HidGen0Full();  // H0-full
std::span<const DeviceTableEntry> HidGen0Short(); // H0-short

}  // namespace zel::adapter_tables
