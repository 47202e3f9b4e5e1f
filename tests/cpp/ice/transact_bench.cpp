// What our stack adds to one command's round trip: (bare) one packet out and its reply back over
// the virtual bus to the in-process simulator, without our stack; (stack) one Transact of the same
// payload through the whole stack (tag in the shared area under its lock, framing, reply matching,
// the HID stale-report drop). The program prints both and their ratio (goal: under 1.2).

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "ice/ice.h"
#include "ice/support/bare_channel.h"
#include "ice/support/ratio_reporter.h"
#include "link/commands.h"
#include "lock/mutex2.h"
#include "platform/support/bench_objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace {

using zel::testing::Command;

const std::vector<std::uint8_t> kPayload = Command(zel::link::kCmdIsTargetAlive, {0});

struct Setup {
    const char* adapter;       // the simulated adapter, as zel-adapter-sim takes it
    const char* interfaceTag;  // "MI_03": HID, "MI_00": generation-1 WinUSB
};

void Bare(benchmark::State& state, Setup setup) {
    zel::test::BenchObjectsFolder objects;
    zel::testing::RunningSim sim({setup.adapter});
    zel::testing::BareChannel channel(sim, setup.interfaceTag);
    if (!sim.Started() || !channel.Ok()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    for (auto _ : state) {
        if (!channel.Exchange(kPayload, true)) {
            state.SkipWithError("exchange failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void Stack(benchmark::State& state, Setup setup) {
    zel::test::BenchObjectsFolder objects;
    zel::testing::RunningSim sim({setup.adapter});
    zel::CICE session(std::make_shared<zel::platform::VbusHidBackend>(sim.Sim().BusDir()),
                      std::make_shared<zel::platform::VbusBulkBackend>(sim.Sim().BusDir()));
    session.FindAdapters(false);
    if (!sim.Started() || session.GetAdapterCount() == 0) {
        state.SkipWithError("simulator did not start");
        return;
    }
    std::uint8_t reply[16];
    unsigned length = 0;
    for (auto _ : state) {
        zel::ScopedMutex lock(session.GetSessionLock());
        session.Transact(kPayload.data(), static_cast<unsigned>(kPayload.size()), reply, sizeof reply, &length,
                         zel::kCommandTimeoutMs, true);
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}

// HID only: a generation-1 HID-only product. WinUSB: a generation-1 WinUSB product (its HID
// interface is left alone by discovery).
const Setup kHid{"pid=0x5202,board=m0", "MI_03"};
const Setup kWinUsb{"pid=0x5200,board=m0", "MI_00"};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [name, setup] : {std::pair{"hid", kHid}, std::pair{"winusb", kWinUsb}}) {
        benchmark::RegisterBenchmark(("Transact/" + std::string(name) + "/bare").c_str(), Bare, setup)->UseRealTime();
        benchmark::RegisterBenchmark(("Transact/" + std::string(name) + "/stack").c_str(), Stack, setup)->UseRealTime();
    }
    return zel::testing::RunWithRatios(argc, argv);
}
