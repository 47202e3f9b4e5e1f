// zel-segview: the segment LCD designer and live viewer.

#include <gtk/gtk.h>

#include <cstdio>

#include "app/gtk/zel_seg_view_app.h"

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr,
                     "zel-segview: cannot open a display. Run it in a desktop session, or under Xvfb:"
                     " xvfb-run -a dbus-run-session -- %s\n",
                     argc > 0 ? argv[0] : "zel-segview");
        return 1;
    }
    zel::CZelSegViewApp app;
    return app.Run(argc, argv);
}
