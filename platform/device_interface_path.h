#pragma once
// What a Windows device interface path tells about its device, by the path's text alone:
//   \\?\hid#vid_0416&pid_5200&mi_03#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}
// The rules are plain text rules, built on every system so that both test them with the same
// device tables.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bulk_backend.h"

namespace zel::platform {

// The interface number a HID path names: the first "mi_" followed by two lower-case hex digits,
// failing that the first "MI_" followed by two upper-case hex digits (case-sensitive, as the
// system writes them); -1 when the path names none (a device of one interface). A table entry
// for interface n therefore matches a path that contains "mi_%02x" or "MI_%02X" of n.
int InterfaceNumberInPath(std::string_view path);

// The vendor and product ids a USB path names: "VID_" and "PID_" each followed by four hex
// digits, looked for in an upper-case copy (so "vid_0416" names 0x0416 too). False when either
// is missing.
bool UsbIdsInPath(std::string_view path, std::uint16_t& vendorId, std::uint16_t& productId);

// Device interface classes of the bulk transports, and the kind a path's trailing class names
// (compared without regard to case). False for any other class.
inline constexpr std::string_view kWinUsbInterfaceClass = "{803557FA-2AE7-4DF3-B413-C6075A41DD99}";
inline constexpr std::string_view kBulkDriverInterfaceClass = "{00873FDF-61A8-11D1-AA5E-00C04FB1728B}";
bool BulkKindOfPath(std::string_view path, BulkKind& kind);

// The bulk driver's endpoint files: the device path, a backslash and "PIPE00" (reading) or
// "PIPE01" (writing).
std::string BulkDriverPipePath(std::string_view devicePath, bool forReading);

}  // namespace zel::platform
