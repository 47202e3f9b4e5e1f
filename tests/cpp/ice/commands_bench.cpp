// What the command layer costs over the bare round trips each command needs. For every operation
// the packets it sends are first taken from the simulator's command log; (bare) sends exactly
// those packets over the virtual bus, waiting for a reply where the adapter gives one (and
// sleeping the flash accessor's fixed 20 ms where it does); (stack) runs the operation through the
// session. The program prints both, their ratio (goal: under 1.2), and the round trips counted.
//
//   ReadMemory48    the mirror's display read (one ReadBlock)
//   MirrorTick      IsTargetAlive and the 48-byte read: the mirror's work every 15 ms
//   ReadWord        one target word (the target batch)
//   ReadAdapterID   the adapter's ID from its flash, register by register
//   Write4K         4 KiB of target memory: streamed (firmware 6712 on) or in blocks (older)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ice/support/bare_channel.h"
#include "ice/support/command_log.h"
#include "ice/support/ratio_reporter.h"
#include "ice/target_connect.h"
#include "ice/zel_ice.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "link/target_map.h"
#include "platform/support/bench_objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace {

using zel::CZelICE;
using zel::testing::RunningSim;
namespace link = zel::link;

constexpr std::uint32_t kLcd = link::kSysBaseLow + link::kLcdMemoryOffset;

struct Adapter {
    const char* name;
    const char* setup;         // as zel-adapter-sim takes it
    const char* interfaceTag;  // the interface discovery opens
};
const Adapter kAdapters[] = {{"hid", "pid=0x5202,board=m0", "MI_03"}, {"winusb", "pid=0x5200,board=m0", "MI_00"}};

struct Operation {
    const char* name;
    const char* firmware;    // appended to the adapter's setup
    unsigned fixedDelayMs;   // a pause the operation takes on purpose
    std::function<void(CZelICE&)> run;
};

const std::vector<std::uint8_t> kWriteData(4096, 0x5A);

const Operation kOperations[] = {
    {"ReadMemory48", ",fw=7000", 0,
     [](CZelICE& s) {
         std::uint8_t lcd[48];
         s.ReadMemory(kLcd, lcd, sizeof lcd, true, false);
         benchmark::DoNotOptimize(lcd);
     }},
    {"MirrorTick", ",fw=7000", 0,
     [](CZelICE& s) {
         std::uint8_t lcd[48];
         if (!s.IsTargetAlive()) throw std::runtime_error("target not alive");
         s.ReadMemory(kLcd, lcd, sizeof lcd, true, false);
         benchmark::DoNotOptimize(lcd);
     }},
    {"ReadWord", ",fw=7000", 0, [](CZelICE& s) { benchmark::DoNotOptimize(s.ReadWord(link::kSysBaseLow, true)); }},
    {"ReadAdapterID", ",fw=7000", 20, [](CZelICE& s) { benchmark::DoNotOptimize(s.ReadAdapterID()); }},
    {"Write4K_streamed", ",fw=7000", 0,
     [](CZelICE& s) { s.WriteMemory(0x20000000, kWriteData.data(), 4096, true); }},
    {"Write4K_blocks", ",fw=6711", 0, [](CZelICE& s) { s.WriteMemory(0x20000000, kWriteData.data(), 4096, true); }},
};

std::unique_ptr<CZelICE> ConnectedSession(RunningSim& sim) {
    auto session = std::make_unique<CZelICE>(nullptr, std::make_shared<zel::platform::VbusHidBackend>(sim.Sim().BusDir()),
                                             std::make_shared<zel::platform::VbusBulkBackend>(sim.Sim().BusDir()));
    session->FindAdapters(false);
    if (session->GetAdapterCount() == 0) return nullptr;
    session->GetFirmwareInfo(-1);
    zel::ConnectTarget(*session, zel::kCortexMFamily);
    return session;
}

// One packet of an operation and whether the adapter answers it: everything is answered but the
// packets of a streamed-write segment before its last.
struct Packet {
    std::vector<std::uint8_t> payload;
    bool answered;
};

std::vector<Packet> PacketsOf(const std::vector<std::string>& log) {
    std::vector<Packet> packets;
    std::uint32_t remaining = 0;
    for (const std::string& line : log) {
        Packet packet{zel::testing::LogBytes(line), true};
        const auto& bytes = packet.payload;
        if (bytes.size() >= 5 && link::LoadU32(bytes, 0) == link::kCmdStreamWrite) {
            const bool first = bytes.back() == 0;
            const auto data = static_cast<std::uint32_t>(bytes.size() - (first ? 13 : 5));
            remaining = (first ? link::LoadU32(bytes, 8) : remaining) - data;
            packet.answered = remaining == 0;
        }
        packets.push_back(std::move(packet));
    }
    return packets;
}

// The packets `operation` sends on a connected session, from the simulator's command log.
std::vector<Packet> Capture(RunningSim& sim, CZelICE& session, const Operation& operation) {
    sim.Control("log 0 on");
    operation.run(session);
    std::vector<Packet> packets = PacketsOf(zel::testing::LogLines(sim.Control("log? 0")));
    sim.Control("log 0 off");
    return packets;
}

// A simulator with the adapter, a session connected to its target, and the packets the operation
// sends; `session` is null when that could not be set up.
struct Prepared {
    zel::test::BenchObjectsFolder objects;
    RunningSim sim;
    std::unique_ptr<CZelICE> session;
    std::vector<Packet> packets;

    Prepared(const Adapter& adapter, const Operation& operation)
        : sim({std::string(adapter.setup) + operation.firmware}) {
        if (sim.Started()) session = ConnectedSession(sim);
        if (session != nullptr) packets = Capture(sim, *session, operation);
    }
};

void Stack(benchmark::State& state, const Adapter& adapter, const Operation& operation) {
    Prepared prepared(adapter, operation);
    if (prepared.session == nullptr) {
        state.SkipWithError("simulator did not start");
        return;
    }
    const auto& packets = prepared.packets;
    state.counters["round_trips"] =
        static_cast<double>(std::count_if(packets.begin(), packets.end(), [](const Packet& p) { return p.answered; }));
    for (auto _ : state) operation.run(*prepared.session);
}

void Bare(benchmark::State& state, const Adapter& adapter, const Operation& operation) {
    Prepared prepared(adapter, operation);
    prepared.session.reset();  // a WinUSB interface takes one holder
    zel::testing::BareChannel channel(prepared.sim, adapter.interfaceTag);
    if (prepared.packets.empty() || !channel.Ok()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    for (auto _ : state) {
        for (const Packet& packet : prepared.packets) {
            if (!channel.Exchange(packet.payload, packet.answered)) {
                state.SkipWithError("exchange failed");
                return;
            }
        }
        if (operation.fixedDelayMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(operation.fixedDelayMs));
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const Operation& operation : kOperations) {
        for (const Adapter& adapter : kAdapters) {
            const std::string name = std::string(operation.name) + "/" + adapter.name;
            benchmark::RegisterBenchmark((name + "/bare").c_str(), Bare, adapter, operation)->UseRealTime();
            benchmark::RegisterBenchmark((name + "/stack").c_str(), Stack, adapter, operation)->UseRealTime();
        }
    }
    return zel::testing::RunWithRatios(argc, argv);
}
