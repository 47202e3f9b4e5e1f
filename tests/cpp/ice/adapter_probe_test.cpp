// The selection dialog's probe and the indicator lights, on simulated adapters: the pointed
// adapter blinks (the simulator's light history shows it), an adapter another program holds does
// not, a vanished adapter ends the dialog so the session searches again; and Blink itself on both
// generations.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ice/adapter_choice.h"
#include "ice/adapter_probe.h"
#include "ice/support/command_log.h"
#include "ice/support/scripted_dialog.h"
#include "ice/support/session_fixture.h"
#include "link/adapter_mcu_map.h"
#include "link/commands.h"
#include "lock/support/held_adapters.h"

namespace zel::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t A = 0x1A2B3C4D;
constexpr std::uint32_t B = 0x00C0FFEE;
const std::string kA = "pid=0x5202,id=1A2B3C4D";
const std::string kB = "pid=0x5202,id=00C0FFEE";
const std::string kGen0 = "pid=0x511B,id=00C0FFEE";

class ProbeTest : public SessionTest {
protected:
    CZelICE& Found(const std::vector<std::string>& setups) {
        CZelICE& session = Start(setups);
        session.FindAdapters(false);
        return session;
    }
    // How often adapter `index`'s lights changed, as the simulator counts.
    unsigned LightChanges(int index) {
        const std::string answer = Sim().Control("leds-history? " + std::to_string(index));
        return static_cast<unsigned>(std::stoul(answer.substr(0, answer.find(' '))));
    }
    std::string LightHistory(int index) {
        const std::string answer = Sim().Control("leds-history? " + std::to_string(index));
        return answer.substr(answer.find(' ') + 1, answer.find('\n') - answer.find(' ') - 1);
    }
    // Waits up to `limit` for adapter `index` to have changed its lights at least `changes` times.
    bool Blinked(int index, unsigned changes, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (LightChanges(index) < changes) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
};

// One blink: on in passes 0, 2, 4, 6, off in 1, 3, 5, then back as before.
constexpr unsigned kOneBlink = 8;

// The probe as the session's owner runs it, on a thread of its own here, while the test is the
// window: it points and answers through the inbox.
class ProbeRun {
public:
    ProbeRun(CICE& session, CICEGlobalMutex& lock, std::vector<std::uint32_t> ids, int pointed,
             std::function<void()> closeWindow = [] { ADD_FAILURE() << "no command fails here"; })
        : m_probe(session, lock, std::move(ids)),
          m_run(std::async(std::launch::async, [this, pointed, closeWindow = std::move(closeWindow)] {
              return m_probe.Run(pointed, m_inbox, closeWindow);
          })) {}
    ~ProbeRun() {
        if (m_run.valid()) Answer({true, -1});
    }

    CAdapterChoiceInbox& Inbox() { return m_inbox; }
    // The window closes with `answer`; the probing's outcome once it has ended.
    AdapterSelectOutcome Answer(AdapterChoiceAnswer answer) {
        m_inbox.Answer(answer);
        return m_run.get();
    }
    // The probing ended by itself (a failed command) within `limit`.
    std::optional<AdapterSelectOutcome> EndedWithin(std::chrono::milliseconds limit) {
        if (m_run.wait_for(limit) != std::future_status::ready) return std::nullopt;
        return m_run.get();
    }

private:
    CAdapterProbe m_probe;
    CAdapterChoiceInbox m_inbox;
    std::future<AdapterSelectOutcome> m_run;
};

TEST_F(ProbeTest, ThePointedAdapterBlinksAndPointingElsewhereMovesTheBlinking) {
    CZelICE& session = Found({kA, kB});
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    ASSERT_EQ(ids, (std::vector<std::uint32_t>{A, B}));
    ::testing::internal::CaptureStdout();
    {
        ProbeRun probe(session, *m_lock, ids, 1);
        ASSERT_TRUE(Blinked(1, kOneBlink));
        EXPECT_EQ(LightHistory(1).substr(0, 9), "0F0F0F0F0");
        EXPECT_EQ(LightChanges(0), 0u);

        probe.Inbox().Point(0);
        EXPECT_TRUE(Blinked(0, kOneBlink)) << "the newly pointed adapter is probed next";
        const AdapterSelectOutcome outcome = probe.Answer({false, 0});
        EXPECT_FALSE(outcome.probeFailed);
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_EQ(outcome.chosenIndex, 0);
        probe.Inbox().Answer({true, 1});  // a late answer changes nothing
    }
    std::uint32_t bound = 0;
    EXPECT_TRUE(m_lock->GetAdapterId(bound));
    EXPECT_EQ(bound, A) << "the probe binds the lock to the pointed adapter";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Thread close\n");
    EXPECT_FALSE(m_lock->IsLocked()) << "the probe let the adapter lock go";
    const unsigned after = LightChanges(0);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(LightChanges(0), after) << "answered: no more blinking";
}

TEST_F(ProbeTest, AnAdapterLeftOutOfTheListShiftsNoButton) {
    CZelICE& session = Found({"pid=0x5202,id=7F000001", kA, kB});
    ASSERT_EQ(Sim().Control("fault 0 flash-fail"), "ok\n");
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    ASSERT_EQ(ids, (std::vector<std::uint32_t>{A, B}));
    ::testing::internal::CaptureStdout();
    {
        ProbeRun probe(session, *m_lock, ids, 0);
        EXPECT_TRUE(Blinked(1, kOneBlink)) << "the button of A blinks A";
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(LightChanges(0), 0u);
    EXPECT_EQ(LightChanges(2), 0u);
}

TEST_F(ProbeTest, AnAdapterAnotherProgramHoldsIsAskedButNotBlinked) {
    CZelICE& session = Found({kA, kB});
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    test::HeldAdapters held({B});
    ASSERT_EQ(Sim().Control("log 1 on"), "ok\n");
    ::testing::internal::CaptureStdout();
    {
        ProbeRun probe(session, *m_lock, ids, 1);
        std::this_thread::sleep_for(1200ms);  // two passes and more
        EXPECT_FALSE(probe.Answer({true, 1}).probeFailed);
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(LightHistory(1), "0");
    EXPECT_GE(LogLines(Sim().Control("log? 1")).size(), 2u) << "its firmware information was asked";
}

TEST_F(ProbeTest, NothingPointedMeansNothingSent) {
    CZelICE& session = Found({kA});
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    ASSERT_EQ(Sim().Control("log 0 on"), "ok\n");
    ::testing::internal::CaptureStdout();
    {
        ProbeRun probe(session, *m_lock, ids, -1);
        std::this_thread::sleep_for(400ms);
        probe.Inbox().Point(5);  // past the list
        std::this_thread::sleep_for(400ms);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Thread close\n");
    EXPECT_TRUE(LogLines(Sim().Control("log? 0")).empty());
}

// After a failed command the window is asked to close (once the user's pause has passed without an
// answer), and the probing ends "probe failed", so the session searches again.
TEST_F(ProbeTest, AFailedCommandEndsTheProbingAndClosesTheWindow) {
    CZelICE& session = Found({kA, kB});
    const std::vector<std::uint32_t> ids = ListAdapterIds(session);
    ::testing::internal::CaptureStdout();
    std::atomic<int> closings{0};
    {
        ProbeRun probe(session, *m_lock, ids, 1, [&closings] { ++closings; });
        ASSERT_TRUE(Blinked(1, 1));
        ASSERT_EQ(Sim().Control("unplug 1"), "ok\n");
        const std::optional<AdapterSelectOutcome> outcome = probe.EndedWithin(10s);
        ASSERT_TRUE(outcome.has_value()) << "the probing ends by itself";
        EXPECT_TRUE(outcome->probeFailed);
        EXPECT_FALSE(outcome->cancelled);
        EXPECT_EQ(closings.load(), 1) << "the window is asked to close, once";
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Thread close\n");
}

// The window as the GUI shows it, without widgets: it points at one button; it closes when the
// probe asks it to.
class ProbingWindow : public IAdapterChoiceWindow {
public:
    ProbingWindow(int pointed, std::function<void()> whilePointing) : m_nPointed(pointed), m_whilePointing(whilePointing) {}

    Shown Show(const std::vector<std::uint32_t>&, int, std::shared_ptr<CAdapterChoiceInbox> inbox) override {
        ++shows;
        if (shows > 1) {
            inbox->Answer({false, 0});  // asked again after the search: the first adapter
        } else {
            m_pointing = std::thread(m_whilePointing);
        }
        return {m_nPointed, false};
    }
    void CloseAfterProbeFailure() override { ++closings; }
    ~ProbingWindow() override {
        if (m_pointing.joinable()) m_pointing.join();
    }
    int shows = 0;
    int closings = 0;

private:
    int m_nPointed;
    std::function<void()> m_whilePointing;
    std::thread m_pointing;
};

TEST_F(ProbeTest, UnpluggingThePointedAdapterMakesTheSessionSearchAgain) {
    Start({kA, kB});
    ProbingWindow window(1, [&] {
        ASSERT_TRUE(Blinked(1, 1));
        ASSERT_EQ(Sim().Control("unplug 1"), "ok\n");
    });
    CProbingSelectDialog dialog(window);
    m_session->SetSelectDialog(&dialog);
    ::testing::internal::CaptureStdout();
    m_session->Open(0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Thread close\n");
    // The probe's failure (code 3) made the session search again: with one adapter left and the
    // lock unbound, it is taken without asking.
    EXPECT_EQ(window.shows, 1);
    EXPECT_EQ(window.closings, 1);
    ASSERT_TRUE(m_session->IsOpen());
    EXPECT_EQ(m_session->ReadAdapterID(), A);
}

TEST_F(ProbeTest, AFailedProbeIsCodeThreeAndLeavesTheLockUnbound) {
    CZelICE& session = Found({kA, kB});
    ProbingWindow window(0, [&] { ASSERT_EQ(Sim().Control("unplug 0"), "ok\n"); });
    CProbingSelectDialog dialog(window);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ChooseAdapter(session, *m_lock, dialog), AdapterChoiceResult::SearchAgain);
    ::testing::internal::GetCapturedStdout();
    std::uint32_t bound = 0;
    EXPECT_FALSE(m_lock->GetAdapterId(bound));
}

// ---- Blink and the lights ------------------------------------------------------------------------

struct LightsCase {
    const char* name;
    std::string setup;
    unsigned before;      // the lights' state set first
    const char* history;  // what the simulator saw, from the start
};
void PrintTo(const LightsCase& c, std::ostream* out) { *out << c.name; }

class LightsTest : public ProbeTest, public ::testing::WithParamInterface<LightsCase> {};

TEST_P(LightsTest, BlinkFlashesTheMaskAndPutsTheStateBack) {
    const LightsCase& c = GetParam();
    CZelICE& session = Found({c.setup});
    session.SetIndicators(c.before);
    EXPECT_EQ(session.GetIndicatorState(), c.before);
    session.Blink(15, 1, 7);
    EXPECT_EQ(session.GetIndicatorState(), c.before);
    EXPECT_EQ(LightHistory(0), c.history);
    session.Blink(0b0010, 1, 3);  // only light 1; the others stay
    EXPECT_EQ(LightHistory(0).substr(std::string(c.history).size()), c.before == 5 ? "7575" : "2020");
}

INSTANTIATE_TEST_SUITE_P(Generations, LightsTest,
                         ::testing::Values(LightsCase{"gen1_from_dark", kA, 0, "0F0F0F0F0"},
                                           LightsCase{"gen1_from_5", kA, 5, "05F0F0F0F5"},
                                           LightsCase{"gen0_from_dark", kGen0, 0, "0F0F0F0F0"},
                                           LightsCase{"gen0_from_5", kGen0, 5, "05F0F0F0F5"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProbeTest, Generation0LightsKeepTheRegistersOtherBits) {
    CZelICE& session = Found({kGen0});
    const std::uint32_t address = link::kGen0LightRegister;
    const auto access = [&](std::uint32_t value, std::uint32_t mask) {
        std::uint32_t read = 0;
        session.BatchAccess(link::kCmdSelfAccess, 1, &address, &value, &mask, nullptr, &read, true);
        return read;
    };
    access(0xFFFFF30A, 0);
    EXPECT_EQ(session.GetIndicatorState(), 0x0u);
    session.SetIndicators(0b1001);
    EXPECT_EQ(access(0, link::kBatchReadMask), 0xFFFFF39Au);
    EXPECT_EQ(session.GetIndicatorState(), 0b1001u);
}

}  // namespace
}  // namespace zel::testing
