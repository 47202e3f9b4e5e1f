#pragma once
// What a device end keeps for one reader that has not read yet, the same whatever carries the bus:
// a bounded queue of transfers, the oldest dropped first; for HID the input-report queue's rules.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/vbus_layout.h"

namespace zel::platform {

using TransferQueue = std::deque<std::vector<std::uint8_t>>;

// Adds `transfer` for a reader of a `kind` device, dropping what such a device would drop.
void QueueForReader(TransferQueue& queue, VbusKind kind, std::vector<std::uint8_t> transfer);

}  // namespace zel::platform
