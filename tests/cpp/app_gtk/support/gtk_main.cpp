// The GTK tests' main: GTK needs a display (ctest runs them under Xvfb with a session bus of their
// own); without one every test is skipped rather than failed.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "app_gtk/support/gtk_display.h"

namespace zel::test {

bool HaveGtkDisplay() {
    static const bool have = gtk_init_check(nullptr, nullptr) != FALSE;
    return have;
}

}  // namespace zel::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    zel::test::HaveGtkDisplay();
    return RUN_ALL_TESTS();
}
