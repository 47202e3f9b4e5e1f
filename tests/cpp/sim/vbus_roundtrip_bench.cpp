// How long one command takes over the virtual bus to the in-process simulator and back: the
// cost every mirror tick pays per command (the Cortex-M mirror sends two per 15 ms tick), at the
// simulator's own speed and on 1 ms USB frames (timing=fs).

#include <benchmark/benchmark.h>

#include <string>

#include "link/commands.h"
#include "link/target_map.h"
#include "sim/support/running_sim.h"

namespace {

namespace link = zel::link;
using zel::testing::Command;

void RoundTrip(benchmark::State& state, const std::string& setup, const std::string& interfaceTag,
               bool displayRead, int listeners) {
    zel::testing::RunningSim sim({setup});
    auto target = sim.Link(0, interfaceTag);
    if (!sim.Started() || !target) {
        state.SkipWithError("simulator did not start");
        return;
    }
    // Other programs holding the same HID adapter receive every reply too.
    std::vector<std::unique_ptr<zel::testing::TestLink>> others;
    for (int i = 0; i < listeners; ++i) others.push_back(sim.Link(0, interfaceTag));
    target->Transact(Command(link::kCmdSetConnectConfig, {1000, link::kTargetKindCortexM, 3300, 1, 0}));
    const auto command = displayRead
        ? Command(link::kCmdReadBlock, {link::kSysBaseLow + link::kLcdMemoryOffset, link::kCortexLcdBytes})
        : Command(link::kCmdIsTargetAlive, {0});
    for (auto _ : state) {
        const zel::testing::Reply reply = target->Transact(command);
        if (reply.result != zel::platform::IoResult::Ok || reply.error) {
            state.SkipWithError("exchange failed");
            return;
        }
        benchmark::DoNotOptimize(reply.payload.data());
        for (auto& other : others) {
            while (other->Receive(0).result == zel::platform::IoResult::Ok) {
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(RoundTrip, gen1_hid_alive, "pid=0x5200,board=m0", "MI_03", false, 0)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, gen1_hid_display_read, "pid=0x5200,board=m0", "MI_03", true, 0)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, gen1_winusb_display_read, "pid=0x5200,board=m0", "MI_00", true, 0)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, gen0_bulk_display_read, "pid=0x511C,board=m0", "MI_00", true, 0)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, gen1_hid_alive_3_other_handles, "pid=0x5200,board=m0", "MI_03", false, 3)->UseRealTime();
// On 1 ms USB frames, as a full-speed adapter (1..2 ms a round trip).
BENCHMARK_CAPTURE(RoundTrip, gen1_hid_alive_fs, "pid=0x5200,board=m0,timing=fs", "MI_03", false, 0)->UseRealTime();
BENCHMARK_CAPTURE(RoundTrip, gen1_winusb_display_read_fs, "pid=0x5200,board=m0,timing=fs", "MI_00", true, 0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
