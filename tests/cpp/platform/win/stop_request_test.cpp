// Ctrl+C and Ctrl+Break reach a console program as stop requests: noted, and a pause ends early.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "platform/stop_request.h"

namespace zel::platform {
namespace {

TEST(StopRequests, CtrlCIsNotedAndEndsAPause) {
    CatchStopRequests();
    ASSERT_FALSE(StopRequested());
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        GTEST_SKIP() << "no console to send Ctrl+C to (error " << ::GetLastError() << ")";
    }
    // The handler runs on a thread of its own: the pause ends when it has run.
    PauseUnlessStopped(60000);
    EXPECT_TRUE(StopRequested());
    const auto start = std::chrono::steady_clock::now();
    PauseUnlessStopped(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
        << "a request that came ends every later pause at once";
}

}  // namespace
}  // namespace zel::platform
