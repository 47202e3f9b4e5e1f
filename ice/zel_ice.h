#pragma once
// CZelICE: the adapter session of this program, on the command layer CICE. It adds how a session is
// opened and closed, and which target it drives.
//
// Open (the argument is ignored) searches the adapters and lets ChooseAdapter (ice/adapter_choice.h)
// pick one, again as long as the choice asks for a new search (its probe saw a command fail). Then:
//   - chosen: it takes the machine-wide adapter lock; when another program holds that adapter,
//     everything is closed, the lock's adapter ID cleared, the open result becomes NoneChosen
//     and it throws CICEException kAdapterHeldMessage (ice/session_texts.h);
//   - none to choose, and the search saw adapters that another program has open (a WinUSB or bulk
//     device takes one holder, see CICE::GetSearchFindings): the same refusal as a held lock;
//   - chosen and locked: the adapter's own ID (ReadAdapterID) must equal the ID the lock was bound
//     to; then the other adapters are closed and the session is open;
//   - anything else (none, cancelled, a foreign ID): the session is closed, the adapter lock
//     released, and nothing is thrown: the caller sees it through IsOpen.
// Exceptions of the search, the choice, ReadAdapterID and the lock pass through unchanged, after
// every adapter was closed and the adapter lock let go: a session half opened would otherwise
// look open to the caller (IsOpen) with an adapter whose ID was never checked. A lock still held
// from an earlier open (a transport failure closes the adapters but keeps it) is let go first. Call Open without holding the session lock: the selection dialog's probe thread needs it.
//
// Close closes every adapter and releases the adapter lock, open or not.
//
// The target interface kind (0x400 Cortex-M, 0x800 8051-class) is set before each connect attempt
// and kept across opens; SetConnectConfig sends it and GetProcessorType answers by it.

#include <cstdint>
#include <memory>

#include "ice/adapter_choice.h"
#include "ice/ice.h"
#include "link/commands.h"
#include "lock/ice_global_mutex.h"

namespace zel {

class IAdapterSelectDialog;

// GetProcessorType's codes.
inline constexpr int kProcessor8051 = 0;        // the target kind is 8051-class
inline constexpr int kProcessorCortexM0 = 1;
inline constexpr int kProcessorCortexM4 = 2;
inline constexpr int kProcessorCortexM23 = 3;
inline constexpr int kProcessorCortexM55 = 4;   // part 0xD22
inline constexpr int kProcessorCortexM7 = 5;
inline constexpr int kProcessorUnknown = 6;     // another part, or another target kind

class CZelICE : public CICE {
public:
    // `lock` is the program's adapter lock, not owned; it must outlive the session. A session
    // that never opens (a tool driving an adapter it found itself) may pass null.
    explicit CZelICE(CICEGlobalMutex* lock);
    CZelICE(CICEGlobalMutex* lock, std::shared_ptr<platform::IHidBackend> hid,
            std::shared_ptr<platform::IBulkBackend> bulk);

    // The dialog Open shows when it must ask; not owned. Without one, a choice that needs the
    // dialog ends as if the user had cancelled it (no adapter is taken).
    void SetSelectDialog(IAdapterSelectDialog* dialog) { m_pSelectDialog = dialog; }

    // The argument is the view's (it passes 0) and means nothing to this session.
    virtual void Open(int viewArgument);
    virtual void Close();
    // The last Open's result: Chosen, NoneChosen (also when the lock was refused), Cancelled;
    // SearchAgain before the first Open (the value the open loop starts from, so that it searches).
    AdapterChoiceResult GetOpenResult() const { return m_nOpenResult; }
    // Whether this session holds the adapter lock (Open took it and no Close let it go since).
    bool HoldsAdapterLock() const { return m_pLock != nullptr && m_pLock->IsLocked(); }

    std::uint32_t GetTargetKind() override { return m_nTargetKind; }
    void SetTargetKind(std::uint32_t kind) { m_nTargetKind = kind; }

    // The target's core as one of the codes above. Reads the CPUID word (ReadWord, hiding
    // breakpoints) only for kind 0x400; its failure passes through.
    virtual int GetProcessorType();

    // This program resets targets without preparing the adapter: nothing before or after.
    void BeforeTargetReset() override {}
    void AfterTargetReset() override {}

protected:
    AdapterChoiceResult m_nOpenResult = AdapterChoiceResult::SearchAgain;
    CICEGlobalMutex* m_pLock;
    std::uint32_t m_nTargetKind = link::kTargetKindCortexM;

private:
    void OpenSteps();
    void TakeAdapterLock();
    // Another program holds the adapter: everything closed, the lock's adapter ID cleared, the
    // open result NoneChosen, and the refusal thrown.
    [[noreturn]] void RefuseHeldAdapter();

    IAdapterSelectDialog* m_pSelectDialog = nullptr;
};

}  // namespace zel
