#include "ice/zel_ice.h"

#include <stdexcept>

#include "ice/adapter_choice.h"
#include "ice/adapter_select_dialog.h"
#include "ice/ice_exception.h"
#include "ice/session_texts.h"
#include "link/target_map.h"
#include "lock/ice_global_mutex.h"

namespace zel {
namespace {

// What a choice that needs the dialog gets when the session has none: the user's cancel.
class NoSelectDialog final : public IAdapterSelectDialog {
public:
    AdapterSelectOutcome Run(CICE&, CICEGlobalMutex&, const std::vector<std::uint32_t>&, int) override {
        return AdapterSelectOutcome{false, true, -1};
    }
};

struct PartType {
    std::uint32_t part;
    int type;
};
constexpr PartType kPartTypes[] = {
    {link::kPartCortexM0, kProcessorCortexM0},   {link::kPartCortexM4, kProcessorCortexM4},
    {link::kPartCortexM23, kProcessorCortexM23}, {link::kPartCortexM55, kProcessorCortexM55},
    {link::kPartCortexM7, kProcessorCortexM7},
};

}  // namespace

CZelICE::CZelICE(CICEGlobalMutex* lock) : m_pLock(lock) {}

CZelICE::CZelICE(CICEGlobalMutex* lock, std::shared_ptr<platform::IHidBackend> hid,
                 std::shared_ptr<platform::IBulkBackend> bulk)
    : CICE(std::move(hid), std::move(bulk)), m_pLock(lock) {}

void CZelICE::Open(int) {
    if (m_pLock == nullptr) throw std::logic_error("CZelICE::Open needs the adapter lock");
    // A lock kept from an earlier open would otherwise be taken a second time, and stay bound to
    // the adapter it was first taken for whatever is chosen now.
    m_pLock->Unlock();
    try {
        OpenSteps();
    } catch (...) {
        CloseAdapters();
        m_pLock->Unlock();
        throw;
    }
}

void CZelICE::OpenSteps() {
    NoSelectDialog noDialog;
    IAdapterSelectDialog& dialog = m_pSelectDialog != nullptr ? *m_pSelectDialog : noDialog;
    m_nOpenResult = AdapterChoiceResult::SearchAgain;
    while (m_nOpenResult == AdapterChoiceResult::SearchAgain) {
        CloseAdapters();
        FindAdapters(false);
        m_nOpenResult = ChooseAdapter(*this, *m_pLock, dialog);
    }

    if (m_nOpenResult == AdapterChoiceResult::NoneChosen && GetListedAdapters().empty() &&
        !GetSearchFindings().held.empty()) {
        // Nothing to choose because another program has the adapters open (a WinUSB or bulk
        // device takes one holder): the same refusal as the adapter lock's, not "no adapter".
        RefuseHeldAdapter();
    }
    if (m_nOpenResult == AdapterChoiceResult::Chosen) {
        TakeAdapterLock();
        if (!m_pLock->IsLocked()) RefuseHeldAdapter();
        std::uint32_t boundId = 0;
        if (IsOpen() && m_pLock->GetAdapterId(boundId) && boundId == ReadAdapterID()) {
            KeepSelectedOnly();
            return;
        }
    }
    CloseAdapters();
    m_pLock->Unlock();
}

void CZelICE::RefuseHeldAdapter() {
    m_pLock->ClearAdapterId();
    m_nOpenResult = AdapterChoiceResult::NoneChosen;
    CloseAdapters();
    throw CICEException(kAdapterHeldMessage);
}

void CZelICE::TakeAdapterLock() {
    m_pLock->Lock();
    // A holder that ended without letting go (killed, crashed) leaves its lock abandoned: the first
    // try only hands it back, the second takes it. A live holder refuses both.
    if (!m_pLock->IsLocked()) m_pLock->Lock();
}

void CZelICE::Close() {
    CloseAdapters();
    if (m_pLock != nullptr) m_pLock->Unlock();
}

int CZelICE::GetProcessorType() {
    if (m_nTargetKind == link::kTargetKind8051) return kProcessor8051;
    if (m_nTargetKind != link::kTargetKindCortexM) return kProcessorUnknown;
    const std::uint32_t part = (ReadWord(link::kCpuIdAddress, true) >> link::kCpuIdPartShift) & link::kCpuIdPartMask;
    for (const PartType& row : kPartTypes) {
        if (row.part == part) return row.type;
    }
    return kProcessorUnknown;
}

}  // namespace zel
