#include "app/bridge/page_adapter_dialog.h"

#include <utility>

#include "ice/adapter_probe.h"

namespace zel::bridge {

CPageAdapterDialog::CPageAdapterDialog(std::shared_ptr<CBridgeOutbox> outbox, std::function<bool(std::uint32_t)> isInUse)
    : m_outbox(std::move(outbox)), m_isInUse(std::move(isInUse)) {}

AdapterSelectOutcome CPageAdapterDialog::Run(CICE& session, CICEGlobalMutex& lock,
                                             const std::vector<std::uint32_t>& adapterIds, int preferredIndex) {
    const ZelLinkSelectContent content = ZelLinkSelectContentOf(adapterIds, m_isInUse, preferredIndex);
    AdapterSelectOutcome outcome;
    // The error layout's only way out counts as Cancel.
    outcome.cancelled = content.problem != ZelLinkListProblem::None;
    outcome.chosenIndex = content.checked;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_bAbandoned) return AdapterSelectOutcome{false, true, -1};
        m_bShowing = true;
        m_nButtons = static_cast<int>(content.buttons.size());
        m_answer.reset();
        m_bProbeFailed = false;
    }

    CAdapterProbe probe(session, lock, adapterIds, content.checked, [this] {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_bProbeFailed = true;
        m_changed.notify_all();
    });
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pointed = [&probe](int index) { probe.SetCurrentIndex(index); };
    }
    m_outbox->Send(AdapterChoiceMessage(content));

    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait(guard, [&] { return m_answer.has_value() || m_bProbeFailed || m_bAbandoned; });
    const std::optional<AdapterAnswer> answer = m_answer;
    m_pointed = nullptr;
    m_bShowing = false;
    guard.unlock();

    probe.Stop();
    outcome.probeFailed = probe.ProbeFailed();
    if (answer) {
        outcome.cancelled = outcome.cancelled || answer->cancelled;
        outcome.chosenIndex = answer->index;
    } else if (outcome.probeFailed) {
        m_outbox->Send(AdapterChoiceClosedMessage());
    } else {
        outcome.cancelled = true;  // abandoned or the page gone
    }
    return outcome;
}

void CPageAdapterDialog::OnPointed(int index) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_bShowing || !m_pointed || index < 0 || index >= m_nButtons) return;
    m_pointed(index);
}

void CPageAdapterDialog::OnAnswer(const AdapterAnswer& answer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_bShowing || m_answer) return;
    AdapterAnswer checked = answer;
    // A button the dialog does not have is no choice.
    if (checked.index < -1 || checked.index >= m_nButtons) checked.index = -1;
    m_answer = checked;
    m_changed.notify_all();
}

void CPageAdapterDialog::OnPageGone() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_bShowing || m_answer) return;
    m_answer = AdapterAnswer{-1, true};
    m_changed.notify_all();
}

void CPageAdapterDialog::Abandon() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bAbandoned = true;
    m_changed.notify_all();
}

}  // namespace zel::bridge
