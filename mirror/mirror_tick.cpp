#include "mirror/mirror_tick.h"


#include "ice/ice_exception.h"
#include "ice/target_connect.h"
#include "ice/zel_ice.h"
#include "link/target_map.h"
#include "lock/lock_errors.h"
#include "mirror/lcd_readers.h"
#include "mirror/target_resets.h"

namespace zel {
namespace {

void Reset(CZelICE& session, const McuResetArgs& reset) { session.McuReset(reset.kind, reset.mode, reset.value); }

bool Is8051Family(std::uint32_t deviceId0) {
    const std::uint32_t family = (deviceId0 >> 8) & 0xFF;
    for (const std::uint32_t known : link::k8051Families) {
        if (family == known) return true;
    }
    return false;
}

}  // namespace

CMirrorTick::CMirrorTick(CZelICE& session, IMirrorTimer& timer) : m_ice(session), m_timer(timer) {}

template <class Steps>
bool CMirrorTick::Try(Steps&& steps) {
    try {
        steps();
        return true;
    } catch (const CICEException& error) {
        m_szLastFailure = error.MessageUtf8();
    } catch (const ShareAreaNotLocked& error) {
        // What a shared command area raises when its lock was not really obtained (once, after a
        // process holding it died): for the tick an adapter failure like any other.
        m_szLastFailure = error.what();
    }
    return false;
}

bool CMirrorTick::Begin() {
    if (m_bBusy) return false;
    m_bBusy = true;
    return true;
}

void CMirrorTick::End() { m_bBusy = false; }

bool CMirrorTick::Run(IMirrorView* page) {
    if (!Begin()) return false;
    try {
        if (page != nullptr) RunOnPage(*page);
    } catch (...) {
        End();
        throw;
    }
    End();
    return true;
}

void CMirrorTick::RunOnPage(IMirrorView& page) {
    if (page.IsEmulatorMode()) {
        ConnectSide();
    } else {
        DisconnectSide();
    }
    if (m_nTargetMode != TargetMode::None && !Publish(page)) DropConnection();
    CloseIfAdaptersLost();
    // With no target mirrored the page is told so on every tick, in either mode.
    if (m_nTargetMode == TargetMode::None) {
        page.ShowLink(LinkState::Lost);
        page.ShowChipWord(std::nullopt);
    }
}

bool CMirrorTick::IsIdleOn(const IMirrorView* page) {
    if (page != nullptr && page->IsEmulatorMode()) return false;
    return !m_bConnected && m_nTargetMode == TargetMode::None && !m_bOpenHeldOff && !m_ice.IsOpen() &&
           !m_ice.HoldsAdapterLock();
}

void CMirrorTick::ConnectSide() {
    if (!m_bConnected && !m_bOpenHeldOff) {
        // Open may show the adapter choice dialog; ticks that come meanwhile find m_bBusy set.
        Try([&] {
            if (!m_ice.IsOpen()) m_ice.Open(0);
            if (m_ice.IsOpen()) {
                m_ice.GetFirmwareInfo(-1);
                m_bConnected = true;
                m_nTargetMode = TargetMode::None;
                m_dwChipId = 0;
            }
        });
    }
    if (!m_bConnected || m_nTargetMode != TargetMode::None) return;
    // Both families, Cortex-M first; a failure anywhere in the first leads to the second. When
    // both fail the session stays open (and set to the 8051 kind) for the next tick's attempt.
    if (!TryCortexM()) Try8051();
}

bool CMirrorTick::TryCortexM() {
    Try([&] {
        ConnectTarget(m_ice, kCortexMFamily);  // whether the adapter took it shows in what follows
        if (!m_ice.IsTargetAlive()) return;
        Reset(m_ice, kResetRun);
        m_ice.McuFreeRun();
        m_nTargetMode = TargetMode::CortexM;
        m_timer.SetTimer(kPeriodCortexMMs);
    });
    return m_nTargetMode != TargetMode::None;
}

void CMirrorTick::Try8051() {
    Try([&] {
        ConnectTarget(m_ice, k8051Family);
        for (const McuResetArgs& reset : kReset8051Enter) Reset(m_ice, reset);
        const std::uint32_t id = m_ice.ReadDeviceID(0);
        if (Is8051Family(id)) m_dwChipId = (m_ice.ReadDeviceID(2) << 16) + (id & 0xFFFF);
        Reset(m_ice, kReset8051AfterId);
        if (((id >> 16) & 0xFF) != link::k8051IdMarker) return;
        Reset(m_ice, kResetRun);
        m_ice.McuFreeRun();
        m_nTargetMode = TargetMode::C8051;
        m_timer.SetTimer(kPeriod8051Ms);
    });
}

void CMirrorTick::DisconnectSide() {
    m_bOpenHeldOff = false;
    if (m_nTargetMode != TargetMode::None) {
        RestoreTarget();
        m_nTargetMode = TargetMode::None;
    }
    // Also after a lost target (the session was kept open for the reconnection) or a transport
    // failure (the adapters closed, the lock still held): Create Mode lets the adapter go.
    if (m_bConnected || m_ice.IsOpen() || m_ice.HoldsAdapterLock()) {
        // A failed Close still counts as closed. The timer period stays as it was.
        Try([&] { m_ice.Close(); });
        m_bConnected = false;
    }
}

void CMirrorTick::CloseIfAdaptersLost() {
    // A transport failure closes the adapter channels but keeps the adapter lock. Left like that,
    // the tick would go on with a session that can never answer (and never open it again), and
    // hold the adapter against the other programs: the session is closed, the next tick opens.
    if (m_ice.IsOpen() || (!m_bConnected && !m_ice.HoldsAdapterLock())) return;
    Try([&] { m_ice.Close(); });
    m_bConnected = false;
    m_nTargetMode = TargetMode::None;
    m_dwChipId = 0;
}

void CMirrorTick::RestoreTarget() {
    Try([&] {
        if (m_nTargetMode == TargetMode::CortexM) Reset(m_ice, kRestoreCortexM);
        if (m_nTargetMode == TargetMode::C8051) {
            for (const McuResetArgs& reset : kRestore8051) Reset(m_ice, reset);
        }
    });
}

bool CMirrorTick::TargetAlive() {
    bool alive = false;
    Try([&] {
        alive = m_nTargetMode == TargetMode::CortexM ? m_ice.IsTargetAlive()
                                              : m_ice.ReadDeviceID(link::k8051AliveIdIndex) == link::k8051AliveValue;
    });
    return alive;
}

bool CMirrorTick::Publish(IMirrorView& page) {
    if (!TargetAlive()) return false;
    bool alive = true;
    page.ShowLink(LinkState::Live);
    // The chip word once per connection: the page shows none whenever nothing is mirrored.
    if (const auto empty = page.IsChipWordEmpty(); empty && *empty) {
        alive = Try([&] {
            if (m_nTargetMode == TargetMode::CortexM) IdentifyCortexM(m_ice, m_dwSysBase, m_dwChipId);
            page.ShowChipWord(m_dwChipId);
        });
    }
    if (page.IsEmulatorMode()) {
        // Published also when the read failed: zeros, or the bytes read before the failure.
        DisplayBuffer buffer{};
        const bool read = Try([&] {
            if (m_nTargetMode == TargetMode::CortexM) {
                ReadCortexMDisplay(m_ice, m_dwSysBase, buffer);
            } else {
                Read8051Display(m_ice, buffer);
            }
        });
        alive = alive && read;
        page.ShowDisplay(buffer);
    }
    return alive;
}

void CMirrorTick::DropConnection() {
    // The session stays open with the adapter lock held (unless a transport failure closed the
    // adapter channels); the next tick in Emulator Mode reconnects.
    m_bConnected = false;
    m_nTargetMode = TargetMode::None;
    m_dwChipId = 0;
    m_timer.SetTimer(kPeriodIdleMs);
}

void CMirrorTick::OnDestroy() { RestoreTarget(); }

}  // namespace zel
