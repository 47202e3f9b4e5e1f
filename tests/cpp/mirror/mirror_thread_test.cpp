// The mirror on its own thread: it works from what the page told, publishes only what changed,
// and when told to stop restores the target, or gives up waiting after the limit when the adapter
// is silent.

#include "mirror/mirror_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ice/support/scripted_dialog.h"
#include "ice/zel_ice.h"
#include "mirror/register_text.h"
#include "mirror/support/command_summary.h"
#include "platform/support/objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

using namespace std::chrono_literals;

// Keeps every frame published, and the latest text of each element as the page would show it.
class RecordingPublisher final : public IMirrorPublisher {
public:
    void Publish(const MirrorFrame& frame) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const BridgeTexts texts = BridgeTextsOf(frame);
        m_texts[std::string(kIdConnLost)] = texts.connLost;
        m_texts[std::string(kIdPIDValue)] = texts.pidValue;
        m_texts[std::string(kIdRegisterValue)] = texts.registerValue;
        m_publications.push_back(frame);
        m_changed.notify_all();
    }

    // Waits (at most `limit`) until element `id` holds `text`.
    bool WaitFor(const std::string& id, const std::string& text, std::chrono::milliseconds limit = 3s) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_texts.count(id) != 0 && m_texts[id] == text; });
    }
    bool WaitForCount(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_publications.size() >= count; });
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_publications.size();
    }
    std::vector<MirrorFrame> Since(std::size_t first) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_publications.begin() + static_cast<std::ptrdiff_t>(first), m_publications.end()};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::string> m_texts;
    std::vector<MirrorFrame> m_publications;
};

class MirrorThreadTest : public test::ObjectsFolderTest {
protected:
    void Start(std::initializer_list<std::string> setups, std::shared_ptr<IAdapterSelectDialog> dialog = {}) {
        m_sim = std::make_unique<RunningSim>(setups);
        ASSERT_TRUE(m_sim->Started());
        const std::string bus = m_sim->Sim().BusDir();
        m_thread = std::make_unique<CMirrorThread>(m_publisher, std::move(dialog), [bus](CICEGlobalMutex& lock) {
            return std::make_unique<CZelICE>(&lock, std::make_shared<platform::VbusHidBackend>(bus),
                                             std::make_shared<platform::VbusBulkBackend>(bus));
        });
        m_thread->Start();
    }
    void TearDown() override {
        m_thread.reset();
        m_sim.reset();
        test::ObjectsFolderTest::TearDown();
    }
    std::string Control(const std::string& line) { return m_sim->Control(line); }

    std::shared_ptr<RecordingPublisher> m_publisher = std::make_shared<RecordingPublisher>();
    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<CMirrorThread> m_thread;
};

TEST_F(MirrorThreadTest, NothingHappensBeforeThePageTellsAndEmulatorModeThenMirrors) {
    Start({"pid=0x5200,board=m0,chip=0x00F25841"});
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(m_publisher->Count(), 0u) << "no page yet: no work";
    EXPECT_EQ(m_thread->TickCount(), 0u) << "no page yet: the thread sleeps";

    m_thread->OnPageTold(false, true);
    EXPECT_TRUE(m_publisher->WaitFor("connLost", "disconnect"));
    m_thread->OnPageTold(true, true);
    EXPECT_TRUE(m_publisher->WaitFor("connLost", ""));
    EXPECT_TRUE(m_publisher->WaitFor("PIDValue", "0x00F25841"));
    EXPECT_EQ(m_thread->TimerPeriodMs(), 15u);
}

// In Create Mode with no adapter open a tick has nothing to do: the thread sleeps until the page
// tells again, and then ticks at once, not at the next 100 ms.
TEST_F(MirrorThreadTest, CreateModeSleepsUntilThePageTellsAndLeavingEmulatorModeSleepsAgain) {
    Start({"pid=0x5200,board=m0"});
    m_thread->OnPageTold(false, true);
    ASSERT_TRUE(m_publisher->WaitFor("connLost", "disconnect"));
    std::this_thread::sleep_for(20ms);
    const unsigned long settled = m_thread->TickCount();
    std::this_thread::sleep_for(350ms);
    EXPECT_EQ(m_thread->TickCount(), settled) << "ticks in Create Mode with nothing open";

    // Asleep with no timer running, only the page's word can wake it: the frame comes at all.
    m_thread->OnPageTold(true, true);
    ASSERT_TRUE(m_publisher->WaitFor("connLost", "")) << "the page's word woke the thread";

    // Back in Create Mode the session is closed (the adapter let go) and the thread sleeps again.
    m_thread->OnPageTold(false, false);
    ASSERT_TRUE(m_publisher->WaitFor("connLost", "disconnect"));
    std::this_thread::sleep_for(50ms);
    const unsigned long closed = m_thread->TickCount();
    std::this_thread::sleep_for(350ms);
    EXPECT_EQ(m_thread->TickCount(), closed);
    EXPECT_EQ(m_thread->TimerPeriodMs(), 15u) << "leaving Emulator Mode keeps the period";
}

TEST_F(MirrorThreadTest, AStillGlassIsPublishedOnceAndAChangeAtOnce) {
    Start({"pid=0x5200,board=m0"});
    ASSERT_EQ(Control("demo 0 off").substr(0, 2), "ok");
    m_thread->OnPageTold(true, true);
    ASSERT_TRUE(m_publisher->WaitFor("connLost", ""));
    std::this_thread::sleep_for(50ms);
    const std::size_t settled = m_publisher->Count();
    std::this_thread::sleep_for(300ms);  // some twenty ticks
    EXPECT_EQ(m_publisher->Count(), settled) << "unchanged texts are not published again";

    ASSERT_EQ(Control("lcd 0 ff").substr(0, 2), "ok");
    ASSERT_TRUE(m_publisher->WaitForCount(settled + 1, 200ms));
    std::this_thread::sleep_for(100ms);
    const std::vector<MirrorFrame> later = m_publisher->Since(settled);
    const std::vector<MirrorFrame> before = m_publisher->Since(settled - 1);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].link, before[0].link);
    EXPECT_EQ(later[0].chipId, before[0].chipId);
    ASSERT_TRUE(later[0].display.has_value());
    EXPECT_EQ((*later[0].display)[0], 0xFF) << "only the display changed";
}

TEST_F(MirrorThreadTest, StoppingWhileMirroringRestoresTheTargetAndLetsTheAdapterGo) {
    Start({"pid=0x5200,board=8051"});
    m_thread->OnPageTold(true, true);
    ASSERT_TRUE(m_publisher->WaitFor("connLost", ""));
    ASSERT_EQ(Control("log 0 on").substr(0, 2), "ok");
    EXPECT_TRUE(m_thread->Stop());
    const std::vector<std::string> commands = SummariseTargetCommands(Control("log? 0"));
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
              (std::vector<std::string>{"E2 6 0 0", "E2 0 4 0"}));
    EXPECT_EQ(m_thread->TimerPeriodMs(), 0u);
}

// A silent adapter holds an exchange for its 5 s time-out; the window waits for one second at
// most, then the thread is left to end on its own.
TEST_F(MirrorThreadTest, StoppingDuringASilentExchangeWaitsOneSecondAtMost) {
    Start({"pid=0x5200,board=m0"});
    m_thread->OnPageTold(true, true);
    ASSERT_TRUE(m_publisher->WaitFor("connLost", ""));
    ASSERT_EQ(Control("fault 0 noreply").substr(0, 2), "ok");
    std::this_thread::sleep_for(100ms);  // inside the silent exchange by now
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_thread->Stop());
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_LT(waited, 1500ms);
    const std::size_t count = m_publisher->Count();
    std::this_thread::sleep_for(5500ms);  // the thread ends once the exchange has timed out
    EXPECT_EQ(m_publisher->Count(), count) << "published after the host stopped listening";
}

// The dialog is asked from the mirror thread; its answer is what the session goes on with.
TEST_F(MirrorThreadTest, TheDialogIsAskedFromTheMirrorThread) {
    auto dialog = std::make_shared<ScriptedDialog>(std::vector<AdapterSelectOutcome>{Pick(1)});
    std::thread::id askedOn;
    dialog->during = [&](CICE&) { askedOn = std::this_thread::get_id(); };
    Start({"pid=0x5202,id=0000000A,board=m0", "pid=0x5202,id=0000000B,board=m0"}, dialog);
    m_thread->OnPageTold(true, true);
    ASSERT_TRUE(m_publisher->WaitFor("connLost", ""));
    EXPECT_NE(askedOn, std::this_thread::get_id());
    EXPECT_EQ(dialog->shown.size(), 1u);
}

}  // namespace
}  // namespace zel::testing
