/*
 * Passes the selection to the wrapped dialog and returns its outcome unchanged, holding off the
 * tick's next open when nothing was chosen.
 */
#include "mirror/declinable_choice.h"

#include "mirror/mirror_tick.h"

namespace zel {

AdapterSelectOutcome CDeclinableChoice::Run(CICE& session, CICEGlobalMutex& lock,
                                            const std::vector<std::uint32_t>& adapterIds, int preferredIndex) {
    const AdapterSelectOutcome outcome = m_dialog.Run(session, lock, adapterIds, preferredIndex);
    // Index 3 with three ids counts as declined.
    const bool chosen = !outcome.cancelled && outcome.chosenIndex >= 0 &&
                        static_cast<std::size_t>(outcome.chosenIndex) < adapterIds.size();
    if (!outcome.probeFailed && !chosen) m_tick.HoldOffOpen();
    return outcome;
}

}  // namespace zel
