// zel-segview: the segment LCD designer and live viewer, in its GTK window or, with --browser, in
// the system's browser.

#include <gtk/gtk.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "app/browser/browser_options.h"
#include "app/browser/browser_window.h"
#include "app/gtk/zel_seg_view_app.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    // Before anything opens a file: see platform/standard_streams.h.
    zel::platform::EnsureStandardStreams();
    // Skips argv[0] when there is one; with argc 0 the span is empty.
    const std::span<char* const> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The browser path is chosen before GTK is touched, so it runs without any display.
    if (zel::WantsBrowserWindow(arguments)) {
        std::string error;
        const auto options = zel::ParseBrowserOptions(arguments, error);
        if (!options) {
            std::fprintf(stderr, "zel-segview: %s\nusage: %.*s\n", error.c_str(),
                         static_cast<int>(zel::kBrowserUsage.size()), zel::kBrowserUsage.data());
            // Exit status 2 marks bad browser options, which is distinct from 1 for a missing
            // display.
            return 2;
        }
        return zel::RunBrowserWindow(*options, stdout, stderr);
    }
    // gtk_init_check fails instead of aborting when no display opens, and on success it removes
    // the options GTK consumed from argc and argv.
    if (!gtk_init_check(&argc, &argv)) {
        // The help needs no display.
        for (const char* argument : arguments) {
            const std::string_view word = argument != nullptr ? argument : "";
            // The help goes through the application's own option context, so it lists --automation
            // and the browser usage text.
            if (word == "--help" || word == "-h" || word == "--help-all") return zel::CZelSegViewApp().Run(argc, argv);
        }
        std::fprintf(stderr,
                     "zel-segview: cannot open a display. Run it in a desktop session, or under Xvfb:"
                     " xvfb-run -a dbus-run-session -- %s\n"
                     "or use the browser window: %s --browser\n",
                     argc > 0 ? argv[0] : "zel-segview", argc > 0 ? argv[0] : "zel-segview");
        // Exit status 1 is returned when there is no display and no help was asked for.
        return 1;
    }
    zel::CZelSegViewApp app;
    return app.Run(argc, argv);
}
