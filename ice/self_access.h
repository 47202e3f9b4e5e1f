#pragma once
// Items of the self-access batch (0xFB) on the adapter's own registers, and one call of it: what
// the flash accessor and the indicator lights use.

#include <array>
#include <cstddef>
#include <cstdint>

#include "ice/ice.h"
#include "link/commands.h"

namespace zel::self_access {

// One item: the register keeps the bits set in `mask` and takes the others from `value`.
struct Item {
    std::uint32_t address;
    std::uint32_t value;
    std::uint32_t mask;
};

inline Item ReadOf(std::uint32_t address) { return {address, 0, link::kBatchReadMask}; }
inline Item WriteOf(std::uint32_t address, std::uint32_t value) { return {address, value, 0}; }

// One self-access call (one round trip); `after` and `before` receive, per item, the register's
// value after the item and the value read, when given.
template <std::size_t N>
void Access(CICE& session, const std::array<Item, N>& items, std::uint32_t* after = nullptr,
            std::uint32_t* before = nullptr) {
    std::array<std::uint32_t, N> addresses{};
    std::array<std::uint32_t, N> values{};
    std::array<std::uint32_t, N> masks{};
    for (std::size_t i = 0; i < N; ++i) {
        addresses[i] = items[i].address;
        values[i] = items[i].value;
        masks[i] = items[i].mask;
    }
    session.BatchAccess(link::kCmdSelfAccess, static_cast<unsigned>(N), addresses.data(), values.data(),
                        masks.data(), after, before, true);
}

}  // namespace zel::self_access
