/*
 * Runs the hover probe on the asking thread: Run loops, probing the pointed adapter and waiting on
 * the inbox, until the window answers or a command fails. Each probe switches the session and
 * binds the lock only when the pointed index changed, then blinks under the adapter lock.
 * CProbingSelectDialog shows the window and folds its first state into the outcome.
 */
#include "ice/adapter_probe.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "ice/adapter_choice.h"
#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "lock/ice_global_mutex.h"
#include "lock/lock_errors.h"

namespace zel {

CAdapterProbe::CAdapterProbe(CICE& session, CICEGlobalMutex& lock, std::vector<std::uint32_t> adapterIds)
    : m_session(session), m_lock(lock), m_adapterIds(std::move(adapterIds)) {}

AdapterSelectOutcome CAdapterProbe::Run(int pointedIndex, CAdapterChoiceInbox& inbox,
                                        const std::function<void()>& closeWindow) {
    AdapterSelectOutcome outcome;
    std::optional<AdapterChoiceAnswer> answer;
    int current = pointedIndex;
    // Starting from -1 makes the first valid index count as a switch.
    int last = -1;
    while (!answer) {
        // An index outside the list is not probed; the loop just waits for news.
        if (current >= 0 && static_cast<std::size_t>(current) < m_adapterIds.size() &&
            !Probe(current, current != last)) {
            outcome.probeFailed = true;
            answer = inbox.WaitFor(std::chrono::milliseconds(kFailedPauseMs)).answer;
            // The window is closed only when no answer came during the pause.
            if (!answer && closeWindow) closeWindow();
            break;
        }
        last = current;
        const CAdapterChoiceInbox::News news = inbox.WaitFor(std::chrono::milliseconds(kPassPauseMs));
        if (news.pointed) current = *news.pointed;
        answer = news.answer;
    }
    if (answer) {
        outcome.cancelled = answer->cancelled;
        outcome.chosenIndex = answer->chosenIndex;
    }
    std::fputs("Thread close\n", stdout);
    std::fflush(stdout);
    return outcome;
}

bool CAdapterProbe::Probe(int index, bool switched) {
    // A failure of the adapter (an exception of the session, or its shared command area that could
    // not be locked) ends the probing: the adapters must be found again.
    try {
        // An unchanged index only blinks again, without switching or asking for firmware
        // information.
        if (switched) {
            SwitchAdapter(m_session, index, m_adapterIds);
            m_lock.SetAdapterId(m_adapterIds[static_cast<std::size_t>(index)]);
            m_session.GetFirmwareInfo(-1);
        }
        BlinkUnderLock();
        return true;
    } catch (const CICEException&) {
        return false;
    } catch (const ShareAreaNotLocked&) {
        return false;
    }
}

void CAdapterProbe::BlinkUnderLock() {
    if (m_lock.IsLocked()) {
        m_session.Blink(kBlinkMask, kBlinkIntervalMs, kBlinkCount);
        // Already held by this process: blink without taking or releasing it.
        return;
    }
    m_lock.Lock();
    if (!m_lock.IsLocked()) return;  // another program holds it: no blinking
    struct Release {
        CICEGlobalMutex& lock;
        ~Release() {
            // A refused release is swallowed so the destructor never throws.
            try {
                lock.Unlock();
            } catch (const LockReleaseRefused&) {
            }
        }
    } release{m_lock};
    m_session.Blink(kBlinkMask, kBlinkIntervalMs, kBlinkCount);
}

AdapterSelectOutcome CProbingSelectDialog::Run(CICE& session, CICEGlobalMutex& lock,
                                               const std::vector<std::uint32_t>& adapterIds, int preferredIndex) {
    auto inbox = std::make_shared<CAdapterChoiceInbox>();
    const IAdapterChoiceWindow::Shown shown = m_window.Show(adapterIds, preferredIndex, inbox);
    CAdapterProbe probe(session, lock, adapterIds);
    AdapterSelectOutcome outcome = probe.Run(shown.checked, *inbox, [this] { m_window.CloseAfterProbeFailure(); });
    // The error layout's only way out counts as Cancel.
    outcome.cancelled = outcome.cancelled || shown.onlyCancel;
    // After a probe failure with no chosen button, the button checked first is reported.
    if (outcome.probeFailed && outcome.chosenIndex < 0) outcome.chosenIndex = shown.checked;
    return outcome;
}

}  // namespace zel
