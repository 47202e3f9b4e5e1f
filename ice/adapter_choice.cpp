#include "ice/adapter_choice.h"

#include <algorithm>
#include <stdexcept>

#include "ice/adapter_select_dialog.h"
#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "lock/adapter_in_use.h"
#include "lock/ice_global_mutex.h"
#include "lock/lock_names.h"
#include "lock/one_instance2.h"

namespace zel {
namespace {

// The selection mutex for one scope, waited for without limit. When it cannot be had, the work goes
// on without it (as the other tools of the family do).
class ScopedSelectionMutex {
public:
    ScopedSelectionMutex() {
        m_mutex.SetName(kSelectionMutexBaseName);
        m_mutex.CreateAndLock(-1);
    }
    ~ScopedSelectionMutex() {
        try {
            m_mutex.UnlockAndClose();
        } catch (const std::runtime_error&) {
            // Not ours to release after all; the handle is closed by the member's destructor.
        }
    }
    ScopedSelectionMutex(const ScopedSelectionMutex&) = delete;
    ScopedSelectionMutex& operator=(const ScopedSelectionMutex&) = delete;

private:
    COneInstance2 m_mutex;
};

// Selects adapter g, asks for its firmware information and reads its ID; false when any of it
// fails (the adapter is then left out of the list).
bool IdentifyAdapter(CICE& session, unsigned g, std::uint32_t& id) {
    try {
        session.SelectAdapter(g);
        session.GetFirmwareInfo(-1);
        id = session.ReadAdapterID();
        return true;
    } catch (const CICEException&) {
        return false;
    } catch (const std::runtime_error&) {  // its shared command area could not be locked
        return false;
    }
}

bool HasDuplicates(const std::vector<std::uint32_t>& sorted) {
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

int Choose(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& ids, int k) {
    SwitchAdapter(session, k, ids);
    lock.SetAdapterId(ids[static_cast<std::size_t>(k)]);
    return kAdapterChosen;
}

int Unbound(CICEGlobalMutex& lock, int code) {
    lock.ClearAdapterId();
    return code;
}

// The position of `id` in `ids` when that adapter is free, else -1.
int FreePositionOf(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end() || IsAdapterInUse(id)) return -1;
    return static_cast<int>(it - ids.begin());
}

}  // namespace

std::vector<std::uint32_t> ListAdapterIds(CICE& session) {
    std::vector<std::uint32_t> ids;
    if (!session.IsOpen()) return ids;
    ScopedSelectionMutex selection;
    ScopedMutex sessionLock(session.GetSessionLock());
    const unsigned selected = session.GetSelectedAdapter();
    std::vector<ListedAdapter> listed;
    for (unsigned g = 0, count = session.GetAdapterCount(); g < count; ++g) {
        std::uint32_t id = 0;
        if (!IdentifyAdapter(session, g, id)) continue;
        ids.push_back(id);
        listed.push_back({id, g});
    }
    session.SelectAdapter(selected);
    session.SetListedAdapters(std::move(listed));
    return ids;
}

void SwitchAdapter(CICE& session, int k, const std::vector<std::uint32_t>& adapterIds) {
    if (k < 0 || static_cast<std::size_t>(k) >= adapterIds.size()) return;
    ScopedSelectionMutex selection;
    ScopedMutex sessionLock(session.GetSessionLock());
    const std::vector<ListedAdapter> listed = session.GetListedAdapters();
    const std::size_t position = static_cast<std::size_t>(k);
    if (position >= listed.size() || listed[position].id != adapterIds[position]) return;
    session.SelectAdapter(listed[position].globalIndex);
}

int ChooseAdapter(CICE& session, CICEGlobalMutex& lock, IAdapterSelectDialog& dialog) {
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    if (ids.empty()) return Unbound(lock, kNoAdapterChosen);

    std::uint32_t boundId = 0;
    const bool bound = lock.GetAdapterId(boundId);
    if (!bound && ids.size() == 1) {
        lock.SetKnownAdapters(ids);
        return Choose(session, lock, ids, 0);
    }

    std::vector<std::uint32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    if (bound && sorted == lock.GetKnownAdapters() && !HasDuplicates(sorted)) {
        if (const int k = FreePositionOf(ids, boundId); k >= 0) return Choose(session, lock, ids, k);
    }

    lock.SetKnownAdapters(sorted);
    const AdapterSelectOutcome outcome = dialog.Run(session, lock, ids, -1);
    if (outcome.probeFailed) return Unbound(lock, kChoiceSearchAgain);
    if (outcome.cancelled) return Unbound(lock, kChoiceCancelled);
    if (outcome.chosenIndex < 0 || static_cast<std::size_t>(outcome.chosenIndex) >= ids.size()) {
        return Unbound(lock, kNoAdapterChosen);
    }
    return Choose(session, lock, ids, outcome.chosenIndex);
}

}  // namespace zel
