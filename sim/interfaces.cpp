/*
 * Maps a product's port generation and pipe kind to the interfaces it publishes, the pipe first
 * and HID after it. Any generation other than 1 follows the generation-0 layout.
 */
#include "sim/interfaces.h"

namespace zel::sim {

std::vector<InterfaceSpec> InterfacesOf(int generation, link::PipeKind pipe) {
    using link::PipeKind;
    using platform::VbusKind;
    std::vector<InterfaceSpec> interfaces;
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
    // Without a pipe, the HID interface takes number 0, so a generation-0 product with HID only
    // publishes a single interface 0.
    interfaces.push_back({VbusKind::Hid, pipe == PipeKind::None ? 0 : 1, link::kHidPacketSize,
                          link::kHidPacketSize});
    return interfaces;
}

}  // namespace zel::sim
