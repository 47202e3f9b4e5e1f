#pragma once
// Which endpoints of an interface carry the command channel: its bulk pipes, the one whose address
// has bit 7 set (device to host) as IN and any other as OUT; a later pipe of one direction replaces
// an earlier one. Shared by the real bulk backends of both systems.

#include <cstdint>
#include <span>

namespace zel::platform {

inline constexpr std::uint8_t kUsbBulkTransfer = 2;  // transfer type in an endpoint's attributes

// One endpoint as the system describes it.
struct UsbEndpoint {
    std::uint8_t transferType = 0;  // 0 control, 1 isochronous, 2 bulk, 3 interrupt
    std::uint8_t address = 0;       // bit 7 set: IN
    std::uint16_t maxPacketSize = 0;
};

struct BulkPipePair {
    UsbEndpoint in;
    UsbEndpoint out;
};

// False when the interface lacks a bulk IN or a bulk OUT pipe.
bool ChooseBulkPipes(std::span<const UsbEndpoint> endpoints, BulkPipePair& pipes);

}  // namespace zel::platform
