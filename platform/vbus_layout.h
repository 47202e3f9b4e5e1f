#pragma once
// The virtual USB bus as files: which folder it lives in, how a device interface names its socket,
// and its description file. Other programs publish and read this layout, so it is fixed:
//
//   folder   /tmp/zel-vbus-<uid>, from the user id alone (private_dir.h), or $ZEL_VBUS_DIR
//            (tests use it for a private bus); mode 0700, owned by the user (any other folder
//            is refused)
//   socket   <serial>-VID_XXXX&PID_XXXX&MI_XX.sock   (SOCK_SEQPACKET, upper-case hex)
//   file     the same name ending in .dev: lines key=value: kind=hid|winusb|bulk, vid=0x0416,
//            pid=0x5200, interface=3, in=64, out=64 (packet bytes each way, report ID not counted)
//
// On connect the device sends one message, its greeting (vbus_greeting.h). After "OK" every message
// is one transfer: for hid the report with its report-ID byte first (in + 1 bytes to the host,
// out + 1 bytes to the device); for winusb and bulk exactly the packet.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/private_dir.h"
#include "platform/usb_io.h"

namespace zel::platform {

enum class VbusKind { Hid, WinUsb, Bulk };

const char* VbusKindName(VbusKind kind);  // "hid", "winusb", "bulk"
bool ParseVbusKind(std::string_view text, VbusKind& kind);

inline constexpr const char* kVbusDirVariable = "ZEL_VBUS_DIR";
inline constexpr std::string_view kVbusSocketSuffix = ".sock";
inline constexpr std::string_view kVbusDescriptionSuffix = ".dev";
inline constexpr unsigned kVbusMaxPacketSize = 1024;  // largest in/out accepted in a description

// The contents of a .dev file.
struct VbusDescription {
    VbusKind kind = VbusKind::Hid;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = 0;
    std::uint16_t inSize = 0;   // packet bytes device to host, report ID not counted
    std::uint16_t outSize = 0;  // packet bytes host to device, report ID not counted

    std::string Format() const;
    // Reads key=value lines; unknown keys are ignored, every known key is required once.
    // False with a clear reason in `error` for anything else.
    static bool Parse(std::string_view text, VbusDescription& description, std::string& error);
};

// The identity carried by a socket's file name.
struct VbusDeviceName {
    std::string serial;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = 0;

    std::string SocketFileName() const;       // "<serial>-VID_0416&PID_5200&MI_03.sock"
    std::string DescriptionFileName() const;  // the same ending in ".dev"
    // Parses a socket file name (no folder part). False for anything not of that form.
    static bool Parse(std::string_view socketFileName, VbusDeviceName& name);
};

// Serials that a publisher may use: 1 to 32 ASCII letters, digits or "_", so that a serial can
// never change what path a name points to.
bool IsValidVbusSerial(std::string_view serial);

// The bus folder by the rule above (not checked, not created).
std::string DefaultVbusDir();

// Checks the bus folder for reading: Fit, with `exists` telling whether it is there at all; Unsafe
// when it exists but is not a private folder of this user (a link, another user's, open to
// others); Unusable when it cannot be examined. A clear reason in `error` unless Fit.
FolderStatus CheckVbusDir(const std::string& dir, bool& exists, std::string& error);

// Whether `path` fits a Unix socket address.
bool FitsUnixSocketPath(const std::string& path);

}  // namespace zel::platform
