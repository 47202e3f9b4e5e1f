#pragma once
// Connecting the session to a target of one family, as the LCD mirror does it: the target kind,
// then the short connection configuration with the family's clock (rounded by the command layer:
// 1024 is sent as 1000; 8051-class clocks go unchanged), level 3300 and flag 1.

#include <cstdint>

#include "ice/zel_ice.h"
#include "link/commands.h"

namespace zel {

struct TargetFamily {
    std::uint32_t kind;
    std::uint32_t clock;
    std::uint32_t level;
    std::uint32_t flag;
};

inline constexpr TargetFamily kCortexMFamily{link::kTargetKindCortexM, 1024, 3300, 1};
inline constexpr TargetFamily k8051Family{link::kTargetKind8051, 1, 3300, 1};

// Sets the session's target kind and sends the configuration (CICE::ConfigureConnection, with
// extra 0 and the check). Returns whether the adapter accepted it; adapter failures throw
// CICEException.
bool ConnectTarget(CZelICE& session, const TargetFamily& family);

}  // namespace zel
