// zel-adapter-sim: publishes simulated Zel-Link adapters on the virtual USB bus until it is told to
// stop (SIGINT, SIGTERM or SIGHUP; on Windows Ctrl+C, Ctrl+Break or the console closing), then
// unplugs them, which removes their files from the bus.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/control_client.h"
#include "platform/loop_stop_requests.h"
#include "platform/standard_streams.h"
#include "platform/vbus_layout.h"
#include "sim/command_line.h"
#include "sim/simulator.h"

int main(int argc, char** argv) {
    // Before anything opens a file: see platform/standard_streams.h.
    zel::platform::EnsureStandardStreams();
    using namespace zel::sim;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine commandLine;
    std::string error;
    if (!ParseCommandLine(arguments, commandLine, error)) {
        std::fprintf(stderr, "zel-adapter-sim: %s\n\n%s", error.c_str(), Usage());
        return 2;
    }
    if (commandLine.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (!commandLine.tellPath.empty()) {
        std::vector<zel::platform::ControlAnswer> answers;
        const bool reached = zel::platform::TellControl(commandLine.tellPath, commandLine.tellLines, answers, error);
        bool allOk = reached;
        for (const zel::platform::ControlAnswer& answer : answers) {
            std::fputs(answer.text.c_str(), stdout);
            allOk = allOk && answer.ok;
        }
        if (!reached) std::fprintf(stderr, "zel-adapter-sim: %s\n", error.c_str());
        return allOk ? 0 : 1;
    }
    if (commandLine.probe) {
        const std::string bus = commandLine.options.busDir.empty() ? zel::platform::DefaultVbusDir()
                                                                   : commandLine.options.busDir;
        return BusHasLiveDevice(bus) ? 0 : 1;
    }

    zel::platform::LoopStopRequests stopRequests;
    if (!stopRequests.Catch(error)) {
        std::fprintf(stderr, "zel-adapter-sim: %s\n", error.c_str());
        return 1;
    }
    Simulator simulator(commandLine.options);
    if (!simulator.Open(error)) {
        std::fprintf(stderr, "zel-adapter-sim: %s\n", error.c_str());
        return 1;
    }
    stopRequests.Deliver(simulator.Loop());
    std::fprintf(stderr, "zel-adapter-sim: %zu adapter(s) on %s\n", simulator.AdapterCount(),
                 simulator.BusDir().c_str());
    simulator.Run();
    return 0;
}
