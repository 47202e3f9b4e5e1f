// zel-adapter-sim: publishes simulated Zel-Link adapters on the virtual USB bus until it is told to
// stop (SIGINT, SIGTERM or SIGHUP), then unplugs them, which removes their files from the bus.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/vbus_layout.h"
#include "sim/command_line.h"
#include "sim/simulator.h"

int main(int argc, char** argv) {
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
    if (commandLine.probe) {
        const std::string bus = commandLine.options.busDir.empty() ? zel::platform::DefaultVbusDir()
                                                                   : commandLine.options.busDir;
        return BusHasLiveDevice(bus) ? 0 : 1;
    }

    // Signals arrive as events of the loop, so the adapters are unplugged on the way out.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopSignals, signal);
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::perror("zel-adapter-sim: sigprocmask");
        return 1;
    }
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        std::perror("zel-adapter-sim: signalfd");
        return 1;
    }

    Simulator simulator(commandLine.options);
    if (!simulator.Open(error)) {
        std::fprintf(stderr, "zel-adapter-sim: %s\n", error.c_str());
        close(signals);
        return 1;
    }
    simulator.Loop().Watch(signals, POLLIN, [&simulator](short) { simulator.Loop().Stop(); });
    std::fprintf(stderr, "zel-adapter-sim: %zu adapter(s) on %s\n", simulator.AdapterCount(),
                 simulator.BusDir().c_str());
    simulator.Run();
    simulator.Loop().Unwatch(signals);
    close(signals);
    return 0;
}
