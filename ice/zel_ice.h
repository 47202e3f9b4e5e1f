#pragma once
// CZelICE: the adapter session of this program, on the command layer CICE. It keeps the target
// interface kind the commands are sent for (0x400 Cortex-M, 0x800 8051-class), set before each
// connect attempt and kept across them. (Opening with the adapter choice and the cross-process
// adapter lock is still to come; until then callers find and select adapters with CICE's own
// operations.)

#include <cstdint>

#include "ice/ice.h"
#include "link/commands.h"

namespace zel {

class CZelICE : public CICE {
public:
    using CICE::CICE;

    std::uint32_t GetTargetKind() override { return m_nTargetKind; }
    void SetTargetKind(std::uint32_t kind) { m_nTargetKind = kind; }

private:
    std::uint32_t m_nTargetKind = link::kTargetKindCortexM;
};

}  // namespace zel
