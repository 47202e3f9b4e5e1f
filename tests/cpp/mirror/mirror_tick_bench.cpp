// How long one mirror tick takes: the whole tick on a page in memory (liveness, display read, the
// register text) against the simulator's demo adapter on the virtual bus, with the demo board
// animating, at the simulator's own speed and on 1 ms USB frames (timing=fs, as a full-speed
// adapter). The program runs the tick on its mirror thread, so this is no longer time the window
// waits; it bounds the mirror's rate (a Cortex-M tick must fit its 15 ms period, an 8051 tick its
// 200 ms). Prints the mean (the benchmark's time) and, as counters, the longest
// tick and the 99th and 99.9th percentiles, in milliseconds (on a loaded machine the longest
// tick is mostly the scheduler's; the percentiles show the tick's own cost).
//
//   mirror_tick_bench [--benchmark_min_time=2]
//
//   CortexM, CortexM_fs   the demo Cortex-M0 board (a tick every 15 ms in the program)
//   C8051, C8051_fs       an 8051-class board: stop, 72 single-byte accesses, free run (every 200 ms)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ice/zel_ice.h"
#include "lock/ice_global_mutex.h"
#include "mirror/mirror_page.h"
#include "mirror/mirror_tick.h"
#include "platform/support/bench_objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoTimer final : public zel::IMirrorTimer {
public:
    void SetTimer(unsigned) override {}
};

void TickTime(benchmark::State& state, const char* setup) {
    zel::test::BenchObjectsFolder objects;
    zel::testing::RunningSim sim({setup});
    zel::CICEGlobalMutex lock;
    zel::CZelICE session(&lock, std::make_shared<zel::platform::VbusHidBackend>(sim.Sim().BusDir()),
                         std::make_shared<zel::platform::VbusBulkBackend>(sim.Sim().BusDir()));
    NoTimer timer;
    zel::CMirrorTick tick(session, timer);
    zel::CMirrorPage page;
    page.OnPageTold(true, true);
    for (int i = 0; i < 5 && tick.GetTargetMode() == zel::TargetMode::None; ++i) tick.Run(&page);
    if (tick.GetTargetMode() == zel::TargetMode::None) {
        state.SkipWithError("the board was not mirrored");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        tick.Run(&page);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (tick.GetTargetMode() == zel::TargetMode::None) {
            state.SkipWithError("the connection was lost");
            return;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.back();
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["p999_ms"] = ms[ms.size() * 999 / 1000];
}

BENCHMARK_CAPTURE(TickTime, CortexM, "pid=0x5200,board=m0-demo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TickTime, C8051, "pid=0x5200,board=8051-demo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TickTime, CortexM_fs, "pid=0x5200,board=m0-demo,timing=fs")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TickTime, C8051_fs, "pid=0x5200,board=8051-demo,timing=fs")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
