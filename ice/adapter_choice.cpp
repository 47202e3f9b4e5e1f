#include "ice/adapter_choice.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ice/adapter_select_dialog.h"
#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "usb/transfer_outcome.h"
#include "lock/adapter_in_use.h"
#include "lock/ice_global_mutex.h"
#include "lock/lock_errors.h"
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
        } catch (const LockReleaseRefused&) {
            // Not ours to release after all; the handle is closed by the member's destructor.
        }
    }
    ScopedSelectionMutex(const ScopedSelectionMutex&) = delete;
    ScopedSelectionMutex& operator=(const ScopedSelectionMutex&) = delete;

private:
    COneInstance2 m_mutex;
};

// Selects adapter g, asks for its firmware information and reads its ID; false with the reason in
// `failure` when any of it fails (the adapter is then left out of the list).
bool IdentifyAdapter(CICE& session, unsigned g, std::uint32_t& id, std::string& failure) {
    try {
        session.SelectAdapter(g);
        session.GetFirmwareInfo(-1);
        id = session.ReadAdapterID();
        return true;
    } catch (const CICETransferException& error) {
        failure = error.MessageUtf8() + " (" + TransferOutcomeName(error.GetOutcome()) + ")";
    } catch (const CICEException& error) {
        failure = error.MessageUtf8();
    } catch (const ShareAreaNotLocked& error) {  // its shared command area could not be locked
        failure = error.what();
    }
    return false;
}

std::string PathOf(CICE& session, unsigned g) {
    AdapterDescription description;
    return session.DescribeAdapter(g, description) ? description.path : std::string();
}

std::string KindOf(CICE& session, unsigned g) {
    AdapterDescription description;
    return session.DescribeAdapter(g, description) ? description.kind : std::string();
}

std::vector<std::string> AdapterPaths(CICE& session) {
    std::vector<std::string> paths;
    for (unsigned g = 0, count = session.GetAdapterCount(); g < count; ++g) paths.push_back(PathOf(session, g));
    return paths;
}

std::optional<unsigned> GlobalIndexOf(CICE& session, const std::string& path) {
    for (unsigned g = 0, count = session.GetAdapterCount(); g < count; ++g) {
        if (PathOf(session, g) == path) return g;
    }
    return std::nullopt;
}

bool HasDuplicates(const std::vector<std::uint32_t>& sorted) {
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

AdapterChoiceResult Choose(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& ids, int k) {
    SwitchAdapter(session, k, ids);
    lock.SetAdapterId(ids[static_cast<std::size_t>(k)]);
    return AdapterChoiceResult::Chosen;
}

AdapterChoiceResult Unbound(CICEGlobalMutex& lock, AdapterChoiceResult code) {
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
    // Adapters are told apart by path: an adapter that times out closes every adapter (that is
    // what a failed exchange does), and the others are then opened again and numbered anew, so
    // one silent adapter is left out alone instead of taking the whole list with it.
    const std::vector<std::string> paths = AdapterPaths(session);
    const std::string selectedPath = PathOf(session, session.GetSelectedAdapter());
    std::vector<std::string> listedPaths;
    std::vector<UnidentifiedAdapter> unidentified;
    for (const std::string& path : paths) {
        if (!session.IsOpen()) session.FindAdapters(false);
        const auto g = GlobalIndexOf(session, path);
        if (!g) continue;
        const std::string kind = KindOf(session, *g);
        std::uint32_t id = 0;
        std::string failure;
        if (!IdentifyAdapter(session, *g, id, failure)) {
            unidentified.push_back({kind, path, failure});
            continue;
        }
        ids.push_back(id);
        listedPaths.push_back(path);
    }
    session.SetUnidentifiedAdapters(std::move(unidentified));
    if (!session.IsOpen()) session.FindAdapters(false);
    std::vector<ListedAdapter> listed;
    std::vector<std::uint32_t> found;
    for (std::size_t k = 0; k < listedPaths.size(); ++k) {
        // An adapter unplugged while the others were opened again is not listed.
        if (const auto g = GlobalIndexOf(session, listedPaths[k])) {
            listed.push_back({ids[k], *g});
            found.push_back(ids[k]);
        }
    }
    session.SelectAdapter(GlobalIndexOf(session, selectedPath).value_or(0));
    session.SetListedAdapters(std::move(listed));
    return found;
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

AdapterChoiceResult ChooseAdapter(CICE& session, CICEGlobalMutex& lock, IAdapterSelectDialog& dialog) {
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    if (ids.empty()) return Unbound(lock, AdapterChoiceResult::NoneChosen);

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
    if (outcome.probeFailed) return Unbound(lock, AdapterChoiceResult::SearchAgain);
    if (outcome.cancelled) return Unbound(lock, AdapterChoiceResult::Cancelled);
    if (outcome.chosenIndex < 0 || static_cast<std::size_t>(outcome.chosenIndex) >= ids.size()) {
        return Unbound(lock, AdapterChoiceResult::NoneChosen);
    }
    return Choose(session, lock, ids, outcome.chosenIndex);
}

}  // namespace zel
