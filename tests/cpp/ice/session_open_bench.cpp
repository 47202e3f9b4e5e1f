// What opening the session costs on simulated adapters: the search, identifying every adapter
// (firmware information and the ID from its flash), the choice, the adapter lock and the ID check,
// then Close. The mirror opens again after every lost connection, so this is how long a reconnect
// takes before the first display read.
//
//   Open/1    one adapter, chosen without asking
//   Open/3    three adapters, the last one chosen again without asking (the same ones as before)

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ice/zel_ice.h"
#include "lock/ice_global_mutex.h"
#include "platform/support/bench_objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace {

void Open(benchmark::State& state) {
    zel::test::BenchObjectsFolder objects;
    std::vector<std::string> setups;
    for (int i = 0; i < state.range(0); ++i) setups.push_back("pid=0x5202,board=m0,id=0000000" + std::to_string(i + 1));
    zel::testing::RunningSim sim(setups);
    zel::CICEGlobalMutex lock;
    zel::CZelICE session(&lock, std::make_shared<zel::platform::VbusHidBackend>(sim.Sim().BusDir()),
                         std::make_shared<zel::platform::VbusBulkBackend>(sim.Sim().BusDir()));
    // As after an earlier choice of the last adapter among the same ones.
    std::vector<std::uint32_t> known;
    for (int i = 0; i < state.range(0); ++i) known.push_back(static_cast<std::uint32_t>(i + 1));
    lock.SetKnownAdapters(known);
    lock.SetAdapterId(known.back());
    for (auto _ : state) {
        session.Open(0);
        if (!session.IsOpen()) {
            state.SkipWithError("the session did not open");
            return;
        }
        session.Close();
    }
}

}  // namespace

BENCHMARK(Open)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
