#pragma once
// Choosing one adapter among those the session found: identify each by the ID in its own flash,
// decide without asking when the same adapters as last time are there, else ask the selection
// dialog. The result binds the machine-wide adapter lock to the chosen ID; the session then takes
// the lock (CZelICE::Open). GUI-free: the dialog is behind IAdapterSelectDialog.
//
// This lives in ice/ rather than beside the locks in lock/ because it drives the session, and
// lock/ sits below ice/.
//
// Identifying and switching the selected adapter happen under the selection mutex, machine-wide
// ("ICEGlobalMutex" + the mutex suffix), so two programs of the tool family do not select adapters
// under each other's feet while listing. Lock order: the selection mutex, then the session lock.

#include <cstdint>
#include <vector>

namespace zel {

class CICE;
class CICEGlobalMutex;
class IAdapterSelectDialog;

// ChooseAdapter's results (numbers other tools of the family share: a session's open result is
// kept as this 32-bit number), and the state of the adapter lock after each. CZelICE::Open keeps
// the last one as its open result.
enum class AdapterChoiceResult : std::int32_t {
    Chosen = 0,       // selected in the session; the lock bound to its ID
    NoneChosen = 1,   // none identified, or no valid choice; lock unbound
    Cancelled = 2,    // cancelled (also after the dialog's error message); unbound
    SearchAgain = 3,  // the dialog's probe saw a command fail; unbound
};

// The IDs of the session's adapters in global order, one per adapter that could be identified
// (selected, firmware information, ReadAdapterID); an adapter whose identification fails is left
// out. The session keeps each listed ID with its global index (CICE::GetListedAdapters) and the
// adapter that was selected before stays selected. Empty when nothing is open.
std::vector<std::uint32_t> ListAdapterIds(CICE& session);

// Selects the adapter that position `k` of the last listing stands for, under the selection
// mutex: the adapter whose ID is adapterIds[k], wherever it lies in the global order. Nothing when
// k is past the list or the list is not the session's last listing.
void SwitchAdapter(CICE& session, int k, const std::vector<std::uint32_t>& adapterIds);

// Identifies the adapters and chooses one (results above):
//   - none identified: AdapterChoiceResult::NoneChosen;
//   - the lock bound to no ID and exactly one adapter: that one, silently;
//   - the same adapters as the last dialog was built from (the lock's known list), no two with one
//     ID, and the adapter of the lock's ID free: that one again, silently;
//   - else the known list becomes the sorted IDs and the dialog is shown; its probe failure gives
//     AdapterChoiceResult::SearchAgain, its cancel AdapterChoiceResult::Cancelled, no valid chosen index AdapterChoiceResult::NoneChosen,
//     else the chosen adapter (AdapterChoiceResult::Chosen).
AdapterChoiceResult ChooseAdapter(CICE& session, CICEGlobalMutex& lock, IAdapterSelectDialog& dialog);

}  // namespace zel
