#pragma once
// The Zel-Link products the simulator can be: their port generation and the device interfaces
// each one exposes on USB.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/vbus_layout.h"

namespace zel::sim {

// The pipe interface a product offers beside HID, if any.
enum class PipeKind { None, WinUsb, Bulk };

struct ProductInfo {
    std::uint16_t vendorId;
    std::uint16_t productId;
    int generation;  // port generation: framing and the adapter microcontroller's map
    PipeKind pipe;
};

// One device interface as published on the bus.
struct InterfaceSpec {
    platform::VbusKind kind;
    int number;
    unsigned inSize;   // packet bytes, report ID not counted
    unsigned outSize;
};

std::span<const ProductInfo> KnownProducts();
const ProductInfo* FindProduct(std::uint16_t vendorId, std::uint16_t productId);

// The interfaces of a product with `pipe` as its pipe kind: generation-1 WinUSB (512-byte
// packets, interface 0) and HID interface 3; generation 0: the pipe (64 bytes, interface 0) and
// HID (interface 1 beside a pipe, else 0).
std::vector<InterfaceSpec> InterfacesOf(int generation, PipeKind pipe);

}  // namespace zel::sim
