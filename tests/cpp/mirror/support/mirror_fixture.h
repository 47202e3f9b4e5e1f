#pragma once
// A mirror test: a private object namespace, an in-process simulator on a private bus, the
// program's adapter lock and session on that bus, a recording timer and a page in memory. The
// simulator's command log shows what the tick sent, summarised one line a command.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ice/zel_ice.h"
#include "lock/ice_global_mutex.h"
#include "mirror/mirror_tick.h"
#include "mirror/mirror_timer.h"
#include "mirror/support/command_summary.h"
#include "mirror/support/fake_mirror_view.h"
#include "platform/support/objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace zel::testing {

class RecordingTimer final : public IMirrorTimer {
public:
    void SetTimer(unsigned periodMs) override { periods.push_back(periodMs); }
    // The period the timer runs at: the view starts it at 100 ms.
    unsigned Period() const { return periods.empty() ? kPeriodIdleMs : periods.back(); }
    std::vector<unsigned> periods;
};

class MirrorTest : public test::ObjectsFolderTest {
protected:
    // Starts the simulator with these adapters, the session on its bus and the tick.
    template <class Session = CZelICE>
    Session& Start(std::initializer_list<std::string> setups) {
        m_sim = std::make_unique<RunningSim>(setups);
        EXPECT_TRUE(m_sim->Started());
        m_lock = std::make_unique<CICEGlobalMutex>();
        auto session = std::make_unique<Session>(m_lock.get(),
                                                 std::make_shared<platform::VbusHidBackend>(m_sim->Sim().BusDir()),
                                                 std::make_shared<platform::VbusBulkBackend>(m_sim->Sim().BusDir()));
        Session& typed = *session;
        m_session = std::move(session);
        m_tick = std::make_unique<CMirrorTick>(*m_session, m_timer);
        return typed;
    }

    void TearDown() override {
        m_tick.reset();
        m_session.reset();
        m_lock.reset();
        m_sim.reset();
        test::ObjectsFolderTest::TearDown();
    }

    // One tick with the mode switch as given; the page's writes of this tick only.
    const std::vector<std::pair<std::string, std::string>>& Tick(bool emulatorMode = true) {
        m_page[kIdModeSwitch].checked = emulatorMode;
        m_page.writes.clear();
        EXPECT_TRUE(m_tick->Run(&m_page));
        return m_page.writes;
    }

    // Ticks until `done` holds (at most `ticks`); whether it came to hold.
    template <class Condition>
    bool TickUntil(Condition done, int ticks = 20, bool emulatorMode = true) {
        for (int i = 0; i < ticks; ++i) {
            Tick(emulatorMode);
            if (done()) return true;
        }
        return false;
    }

    bool Mirroring() const { return m_page.Text(kIdConnLost).empty(); }
    bool Lost() const { return m_page.Text(kIdConnLost) == "disconnect"; }

    std::string Control(const std::string& line) { return m_sim->Control(line); }
    // Starts the command log of adapter 0 afresh.
    void LogFromHere() { EXPECT_EQ(Control("log 0 on").substr(0, 2), "ok"); }
    // The target commands logged since LogFromHere, summarised (the adapter's own commands, its
    // firmware information and flash, left out).
    std::vector<std::string> TargetCommands() { return SummariseTargetCommands(Control("log? 0")); }

    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<CICEGlobalMutex> m_lock;
    std::unique_ptr<CZelICE> m_session;
    RecordingTimer m_timer;
    std::unique_ptr<CMirrorTick> m_tick;
    FakeMirrorView m_page;
};

}  // namespace zel::testing
