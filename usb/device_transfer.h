#pragma once
// One transfer on a backend device (HID or bulk) in the transports' terms: a raw buffer, a byte
// count out, and how it ended. `count`, when given, is 0 unless the transfer succeeded.

#include <cstddef>
#include <cstdint>
#include <span>

#include "usb/transfer_outcome.h"

namespace zel {

// NoDevice without a device; Error for an empty or missing buffer; else the backend's result.
template <class Device>
TransferOutcome ReadTransfer(Device* device, void* buffer, unsigned len, unsigned* count, unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (device == nullptr) return TransferOutcome::NoDevice;
    if (buffer == nullptr || len == 0) return TransferOutcome::Error;
    std::size_t got = 0;
    const platform::IoResult result =
        device->Read(std::span<std::uint8_t>(static_cast<std::uint8_t*>(buffer), len), got, timeoutMs);
    if (result == platform::IoResult::Ok && count != nullptr) *count = static_cast<unsigned>(got);
    return OutcomeOf(result);
}

template <class Device>
TransferOutcome WriteTransfer(Device* device, const void* buffer, unsigned len, unsigned* count,
                              unsigned timeoutMs) {
    if (count != nullptr) *count = 0;
    if (device == nullptr) return TransferOutcome::NoDevice;
    if (buffer == nullptr || len == 0) return TransferOutcome::Error;
    const platform::IoResult result =
        device->Write(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer), len), timeoutMs);
    if (result == platform::IoResult::Ok && count != nullptr) *count = len;
    return OutcomeOf(result);
}

}  // namespace zel
