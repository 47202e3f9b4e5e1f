#pragma once
// One mirror tick: reads the page's mode switch and publishes the mirror's state to the bridge
// elements. GUI-free: it sees the page only through IPageDocument.

#include <cstdint>
#include <optional>

#include "mirror/page_document.h"

namespace zel {

// Timer periods of the mirror, in milliseconds.
inline constexpr unsigned kPeriodIdleMs = 100;
inline constexpr unsigned kPeriodCortexMMs = 15;
inline constexpr unsigned kPeriod8051Ms = 200;

class CMirrorTick {
public:
    struct Result {
        bool emulatorMode = false;
        // Set when the tick asks for a new timer period.
        std::optional<unsigned> newPeriodMs;
    };

    // Runs one tick on the page. Elements the page does not have are skipped silently.
    Result Run(IPageDocument& document);

    bool IsConnected() const { return m_bConnected; }
    int TargetMode() const { return m_nTargetMode; }

private:
    // No adapter session exists yet: the tick stays in the closed state.
    bool m_bConnected = false;
    int m_nTargetMode = 0;
    std::uint32_t m_dwChipId = 0;
};

}  // namespace zel
