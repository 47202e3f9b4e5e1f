/*
 * Shows the mirror thread's adapter question on the page and feeds the page's answers into the
 * waiting inbox. Show stores the inbox and the button count under the mutex and then sends the
 * choice outside it. OnPointed, OnAnswer, OnPageGone and Abandon act on that state. EndShowing
 * clears the state, so a late answer finds no inbox. Once the dialog is abandoned, each later Show
 * answers cancelled at once.
 */
#include "app/bridge/page_adapter_dialog.h"

#include <utility>

#include "app/dialogs/zel_link_select_rules.h"

namespace zel::bridge {

CPageAdapterDialog::CPageAdapterDialog(std::shared_ptr<CBridgeOutbox> outbox, std::function<bool(std::uint32_t)> isInUse)
    : m_outbox(std::move(outbox)), m_isInUse(std::move(isInUse)) {}

IAdapterChoiceWindow::Shown CPageAdapterDialog::Show(const std::vector<std::uint32_t>& adapterIds, int preferredIndex,
                                                     std::shared_ptr<CAdapterChoiceInbox> inbox) {
    const ZelLinkSelectContent content = ZelLinkSelectContentOf(adapterIds, m_isInUse, preferredIndex);
    // Shown is computed before the abandoned check, so an abandoned dialog still reports what it
    // would have checked.
    const Shown shown{content.checked, content.problem != ZelLinkListProblem::None};
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_bAbandoned) {
            inbox->Answer({true, -1});
            return shown;
        }
        m_inbox = std::move(inbox);
        m_nButtons = static_cast<int>(content.buttons.size());
    }
    m_outbox->Send(AdapterChoiceMessage(content));
    return shown;
}

void CPageAdapterDialog::CloseAfterProbeFailure() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        EndShowing(nullptr);
    }
    m_outbox->Send(AdapterChoiceClosedMessage());
}

void CPageAdapterDialog::OnPointed(int index) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // An index outside the buttons is dropped, not clamped: with 3 buttons, index 3 does nothing.
    if (!m_inbox || index < 0 || index >= m_nButtons) return;
    m_inbox->Point(index);
}

void CPageAdapterDialog::OnAnswer(const AdapterAnswer& answer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_inbox) return;
    // A button the dialog does not have is no choice.
    const int index = answer.index < -1 || answer.index >= m_nButtons ? -1 : answer.index;
    const AdapterChoiceAnswer choice{answer.cancelled, index};
    EndShowing(&choice);
}

void CPageAdapterDialog::OnPageGone() {
    std::lock_guard<std::mutex> guard(m_mutex);
    const AdapterChoiceAnswer cancelled{true, -1};
    EndShowing(&cancelled);
}

void CPageAdapterDialog::Abandon() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bAbandoned = true;
    const AdapterChoiceAnswer cancelled{true, -1};
    EndShowing(&cancelled);
}

// The caller holds the mutex. A null answer closes without answering the inbox, as after a probe
// failure.
void CPageAdapterDialog::EndShowing(const AdapterChoiceAnswer* answer) {
    if (!m_inbox) return;
    if (answer != nullptr) m_inbox->Answer(*answer);
    m_inbox.reset();
    m_nButtons = 0;
}

}  // namespace zel::bridge
