#pragma once
// GTK inside the tests: whether a display is there, and running the main loop until something
// has happened.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>

namespace zel::test {

bool HaveGtkDisplay();

#define ZEL_NEED_GTK_DISPLAY() \
    if (!::zel::test::HaveGtkDisplay()) GTEST_SKIP() << "needs a display (the test runs under xvfb-run)"

// Runs the main loop until `done` holds or `limit` has passed; returns whether it holds.
inline bool RunMainLoopUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}

}  // namespace zel::test
