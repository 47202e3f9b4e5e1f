#pragma once
// One transfer on a backend device (HID or bulk) in the transports' terms: a raw buffer, a byte
// count out, success as a boolean. `count`, when given, is 0 unless the transfer succeeded.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/usb_io.h"

namespace zel {

template <class Device>
bool ReadTransfer(Device* device, void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (device == nullptr || buffer == nullptr || len == 0) return false;
    std::size_t got = 0;
    const platform::IoResult result =
        device->Read(std::span<std::uint8_t>(static_cast<std::uint8_t*>(buffer), len), got, timeoutMs);
    if (result != platform::IoResult::Ok) return false;
    if (count != nullptr) *count = static_cast<unsigned>(got);
    return true;
}

template <class Device>
bool WriteTransfer(Device* device, const void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (device == nullptr || buffer == nullptr || len == 0) return false;
    const platform::IoResult result =
        device->Write(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer), len), timeoutMs);
    if (result != platform::IoResult::Ok) return false;
    if (count != nullptr) *count = len;
    return true;
}

}  // namespace zel
