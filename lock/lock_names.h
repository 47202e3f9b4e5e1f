#pragma once
// Base names of the objects through which the maker's ICE and ICP tools share adapters. They are
// shared with those tools and must not change.

#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

// The ID table (a ShareArea) and, as a COneInstance2 base, the selection mutex.
inline constexpr std::string_view kIdTableBaseName = "ICEGlobalData";
inline constexpr std::string_view kSelectionMutexBaseName = "ICEGlobalMutex";

// The family guard: "ZelvoraICEUSB" with its own suffix (not the usual mutex suffix).
inline constexpr std::string_view kFamilyGuardBaseName = "ZelvoraICEUSB";
inline constexpr std::string_view kFamilyGuardSuffix = "-5004780a-b256-43f3-88f5-1c1a798e40a2";

// The base of an adapter's lock mutex: "ICEGlobalMutex%08x" (8 lower-case hex digits).
std::string AdapterLockBaseName(std::uint32_t adapterId);

}  // namespace zel
