// What our stack adds to one command's round trip: (a) one packet out and its reply back over the
// virtual bus to the in-process simulator, by hand, without our stack; (b) one Transact of the same
// payload through the whole stack (tag in the shared area under its lock, framing, reply matching,
// the HID stale-report drop). The program prints both and their ratio (goal: under 1.2).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ice/ice.h"
#include "link/commands.h"
#include "link/framing.h"
#include "link/products.h"
#include "lock/mutex2.h"
#include "platform/support/bench_objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"
#include "usb/usb_cmd_share.h"

namespace {

namespace link = zel::link;
using zel::testing::Command;

const std::vector<std::uint8_t> kPayload = Command(link::kCmdIsTargetAlive, {0});

struct Setup {
    const char* adapter;  // the simulated adapter, as zel-adapter-sim takes it
    const char* interfaceTag;  // "MI_03": HID, "MI_00": generation-1 WinUSB
};

// (a) The bare channel: frame, write, read until the reply with our tag.
void RawRoundTrip(benchmark::State& state, Setup setup) {
    zel::test::BenchObjectsFolder objects;
    zel::testing::RunningSim sim({setup.adapter});
    const bool hid = std::string(setup.interfaceTag) == "MI_03";
    std::string path;
    for (const std::string& candidate : sim.Sim().DevicePaths(0)) {
        if (candidate.find(setup.interfaceTag) != std::string::npos) path = candidate;
    }
    std::unique_ptr<zel::platform::IHidDevice> hidDevice;
    std::unique_ptr<zel::platform::IBulkDevice> bulkDevice;
    if (hid) {
        hidDevice = zel::platform::VbusHidBackend(sim.Sim().BusDir()).Open(path).device;
    } else {
        bulkDevice = zel::platform::VbusBulkBackend(sim.Sim().BusDir()).Open(path).device;
    }
    if (!sim.Started() || (hidDevice == nullptr && bulkDevice == nullptr)) {
        state.SkipWithError("simulator did not start");
        return;
    }
    const std::size_t idByte = hid ? 1 : 0;
    const std::size_t packetSize = hid ? link::kHidPacketSize : link::kWinUsbGen1PacketSize;
    std::vector<std::uint8_t> out(idByte + packetSize, 0);
    std::vector<std::uint8_t> in(idByte + packetSize, 0);
    std::uint8_t tag = 0;
    for (auto _ : state) {
        tag = zel::link::NextTag(tag);
        link::FramePacket(1, tag, kPayload, std::span<std::uint8_t>(out).subspan(idByte));
        const auto written = hid ? hidDevice->Write(out, 5000) : bulkDevice->Write(out, 5000);
        std::size_t count = 0;
        auto read = zel::platform::IoResult::Error;
        do {
            read = hid ? hidDevice->Read(in, count, 5000) : bulkDevice->Read(in, count, 5000);
        } while (read == zel::platform::IoResult::Ok && (in[idByte] & link::kTagSequenceMask) != tag);
        if (written != zel::platform::IoResult::Ok || read != zel::platform::IoResult::Ok) {
            state.SkipWithError("exchange failed");
            return;
        }
        benchmark::DoNotOptimize(in.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// (b) The whole stack.
void StackTransact(benchmark::State& state, Setup setup) {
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

BENCHMARK_CAPTURE(RawRoundTrip, hid, kHid)->UseRealTime();
BENCHMARK_CAPTURE(StackTransact, hid, kHid)->UseRealTime();
BENCHMARK_CAPTURE(RawRoundTrip, winusb, kWinUsb)->UseRealTime();
BENCHMARK_CAPTURE(StackTransact, winusb, kWinUsb)->UseRealTime();

// Prints the runs as usual and remembers their real times for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With --benchmark_repetitions the medians count; otherwise the single run.
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                m_nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_nanoseconds[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        for (const char* setup : {"hid", "winusb"}) {
            const auto raw = m_nanoseconds.find(std::string("RawRoundTrip/") + setup + "/real_time");
            const auto stack = m_nanoseconds.find(std::string("StackTransact/") + setup + "/real_time");
            if (raw == m_nanoseconds.end() || stack == m_nanoseconds.end() || raw->second <= 0) continue;
            std::printf("%-7s raw %.1f us, stack %.1f us, stack/raw %.3f (goal < 1.2)\n", setup, raw->second / 1000,
                        stack->second / 1000, stack->second / raw->second);
        }
    }

private:
    std::map<std::string, double> m_nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
