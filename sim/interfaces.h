#pragma once
// The device interfaces a simulated product publishes on the bus.

#include <vector>

#include "link/products.h"
#include "platform/vbus_layout.h"

namespace zel::sim {

// One device interface as published on the bus.
struct InterfaceSpec {
    platform::VbusKind kind;
    int number;
    unsigned inSize;   // packet bytes, report ID not counted
    unsigned outSize;
};

// The interfaces of a product with `pipe` as its pipe kind: generation-1 WinUSB (512-byte
// packets, interface 0) and HID interface 3; generation 0: the pipe (64 bytes, interface 0) and
// HID (interface 1 beside a pipe, else 0).
std::vector<InterfaceSpec> InterfacesOf(int generation, link::PipeKind pipe);

}  // namespace zel::sim
