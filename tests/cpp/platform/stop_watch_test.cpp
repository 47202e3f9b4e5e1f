// The stop watch on Linux: each stop signal is told once, from the watch's own thread, even when
// a library started threads before the watch existed (WebKit's script engine does): a signal for
// the process may land in any thread, and one that does not know the watch must not end it.
#include "platform/stop_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/posix/stop_signals.h"

namespace zel::platform {
namespace {

using namespace std::chrono_literals;

// A thread of a library: started before the watch, blocking nothing, idle until told to go.
class CEarlyThread {
public:
    CEarlyThread() : m_thread([this] {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_bGo; });
    }) {}
    ~CEarlyThread() {
        {
            std::lock_guard lock(m_mutex);
            m_bGo = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bGo = false;
    std::thread m_thread;
};

bool TellsWithin(const std::atomic<int>& told, int count, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (told.load() < count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class StopWatchSignals : public ::testing::TestWithParam<int> {};

TEST_P(StopWatchSignals, EachIsToldOnceWhateverThreadItLandsIn) {
    CEarlyThread early;
    CEarlyThread another;
    // Many rounds: the kernel picks the thread a process's signal goes to.
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> told{0};
        {
            CStopWatch watch([&told] { ++told; });
            ASSERT_EQ(::kill(::getpid(), GetParam()), 0);
            ASSERT_TRUE(TellsWithin(told, 1, 5s)) << "round " << round;
            ::kill(::getpid(), GetParam());  // a second request changes nothing
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(told.load(), 1) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWatchSignals, ::testing::ValuesIn(kStopSignals),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string("SIG") + sigabbrev_np(param.param);
                         });

TEST(StopWatch, GoneItGivesTheSignalsBackAsTheyWere) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    { CStopWatch watch([] {}); }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace zel::platform
