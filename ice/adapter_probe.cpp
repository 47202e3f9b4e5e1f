#include "ice/adapter_probe.h"

#include <chrono>
#include <cstdio>

#include "ice/adapter_choice.h"
#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "lock/ice_global_mutex.h"
#include "lock/lock_errors.h"

namespace zel {

CAdapterProbe::CAdapterProbe(CICE& session, CICEGlobalMutex& lock, std::vector<std::uint32_t> adapterIds,
                             int currentIndex, std::function<void()> onProbeFailed)
    : m_session(session),
      m_lock(lock),
      m_adapterIds(std::move(adapterIds)),
      m_onProbeFailed(std::move(onProbeFailed)),
      m_nCurrentIndex(currentIndex) {
    m_thread = std::thread([this] { Run(); });
}

CAdapterProbe::~CAdapterProbe() { Stop(); }

void CAdapterProbe::SetCurrentIndex(int index) {
    ScopedMutex lock(m_dialogLock);
    m_nCurrentIndex = index;
}

int CAdapterProbe::CurrentIndex() {
    ScopedMutex lock(m_dialogLock);
    return m_nCurrentIndex;
}

void CAdapterProbe::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_bStop = true;
    }
    m_stopChanged.notify_all();
    // From the thread itself (onProbeFailed calling Stop) there is nothing to wait for.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

bool CAdapterProbe::ProbeFailed() const { return m_bProbeFailed; }

bool CAdapterProbe::StopWithin(unsigned ms) {
    std::unique_lock<std::mutex> lock(m_stopMutex);
    return m_stopChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bStop; });
}

void CAdapterProbe::Run() {
    int last = -1;
    while (!StopWithin(0)) {
        const int current = CurrentIndex();
        if (current >= 0 && static_cast<std::size_t>(current) < m_adapterIds.size() &&
            !Probe(current, current != last)) {
            m_bProbeFailed = true;
            if (!StopWithin(kFailedPauseMs)) {
                if (m_onProbeFailed) m_onProbeFailed();
                while (!StopWithin(kStopPollMs)) {
                }
            }
            break;
        }
        last = current;
        if (StopWithin(kPassPauseMs)) break;
    }
    std::fputs("Thread close\n", stdout);
    std::fflush(stdout);
}

bool CAdapterProbe::Probe(int index, bool switched) {
    // A failure of the adapter (an exception of the session, or its shared command area that could
    // not be locked) ends the probing: the adapters must be found again.
    try {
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
        return;
    }
    m_lock.Lock();
    if (!m_lock.IsLocked()) return;  // another program holds it: no blinking
    struct Release {
        CICEGlobalMutex& lock;
        ~Release() {
            try {
                lock.Unlock();
            } catch (const LockReleaseRefused&) {
            }
        }
    } release{m_lock};
    m_session.Blink(kBlinkMask, kBlinkIntervalMs, kBlinkCount);
}

}  // namespace zel
