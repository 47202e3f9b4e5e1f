#pragma once
// How zelctl takes an adapter: the way the program does (CZelICE::Open: the choice, the adapter
// lock, the ID check), with the command line answering where the program shows the selection
// dialog. `--adapter N` names the adapter with global index N, `--id HEX` the one with that ID.
// With several adapters and neither, nothing is chosen and the adapters are listed for the user.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ice/adapter_select_dialog.h"
#include "ice/ice.h"

namespace zel {

class CZelICE;

namespace zelctl {

class CommandLineChoice : public IAdapterSelectDialog {
public:
    CommandLineChoice(std::optional<unsigned> index, std::optional<std::uint32_t> id) : m_index(index), m_id(id) {}

    // Picks the one adapter the command line names; otherwise cancels and keeps why.
    AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& adapterIds,
                             int preferredIndex) override;

    // Whether the command line names `adapter` (any adapter when it names none).
    bool Names(const ListedAdapter& adapter) const;
    // Why the command line named no adapter, for the user ("" when the choice was not needed or
    // made); with the adapters to choose from when it needs one.
    const std::string& Refusal() const { return m_refusal; }
    // Whether the refusal is the user's to mend (several adapters, none named): exit status 2.
    bool NeedsAChoice() const { return m_bNeedsAChoice; }
    // Whether the choice asked it (several adapters, or a single one the lock knew before).
    bool WasAsked() const { return m_bAsked; }
    // The refusal for an adapter the command line names but the session did not find.
    std::string NotFound(unsigned adaptersFound) const;

private:
    std::optional<unsigned> m_index;
    std::optional<std::uint32_t> m_id;
    std::string m_refusal;
    bool m_bNeedsAChoice = false;
    bool m_bAsked = false;
};

// Opens `session` (bound to its adapter lock) on the adapter `choice` names, as the program opens
// it, and reads its firmware information. Returns 0 when it is open; else writes why to `err`
// ("zelctl: ..."), leaves the session closed and returns the exit status: 2 when the user must
// choose among several adapters, 1 otherwise; when nothing could be chosen because a folder was
// refused as unsafe, why is that folder's reason, not "no adapter". Adapter errors (the lock
// refusal among them, also for adapters another program has open) throw CICEException.
int OpenChosenAdapter(CZelICE& session, CommandLineChoice& choice, std::FILE* err);

}  // namespace zelctl
}  // namespace zel
