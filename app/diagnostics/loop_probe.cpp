/*
 * Measures how late the main loop runs. StartLoopProbe opens the named file and adds a GLib
 * timeout carrying a Probe; each OnProbe run keeps the worst lateness of the current stretch, then
 * writes it and starts a new stretch.
 */
#include "app/diagnostics/loop_probe.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>

namespace zel {
namespace {

constexpr guint kIntervalMs = 5;
constexpr gint64 kReportEveryUs = 250 * 1000;

struct Probe {
    FILE* file = nullptr;
    gint64 last = 0;         // when the timeout last ran (monotonic, µs)
    gint64 stretchStart = 0;
    gint64 worstLateUs = 0;
};

gboolean OnProbe(gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    const gint64 now = g_get_monotonic_time();
    // A run 12 ms after the last is 7 ms late; an early run gives a negative value, which the max
    // against the reset 0 drops.
    probe->worstLateUs = std::max<gint64>(probe->worstLateUs, now - probe->last - kIntervalMs * 1000);
    probe->last = now;
    // Timed from the stretch's start, so a line covers at least 250 ms; 7000 µs prints as "7.000".
    if (now - probe->stretchStart >= kReportEveryUs) {
        std::fprintf(probe->file, "%.3f\n", static_cast<double>(probe->worstLateUs) / 1000.0);
        std::fflush(probe->file);
        probe->stretchStart = now;
        probe->worstLateUs = 0;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

void StartLoopProbe() {
    static bool started = false;
    const char* path = g_getenv(kLoopProbeVariable);
    if (started || path == nullptr || *path == '\0') return;
    started = true;
    FILE* file = std::fopen(path, "a");
    if (file == nullptr) {
        std::fprintf(stderr, "zel-segview: cannot open the loop probe's file %s\n", path);
        return;
    }
    // Both times start now, so the first run is measured from the start.
    auto* probe = new Probe{file, g_get_monotonic_time(), g_get_monotonic_time(), 0};  // lives as long as the process
    g_timeout_add(kIntervalMs, &OnProbe, probe);
}

}  // namespace zel
