#pragma once
// zel-adapter-sim [--bus DIR] [--control PATH] [--adapter SETUP]... [--demo] [--probe]

#include <string>
#include <vector>

#include "sim/simulator.h"

namespace zel::sim {

struct CommandLine {
    SimOptions options;
    bool help = false;
    bool probe = false;  // only tell whether the bus already has a live device
    // --tell PATH LINE...: only send these lines to a running simulator's control channel
    std::string tellPath;
    std::vector<std::string> tellLines;
};

// False with a clear reason (and the usage is then worth showing).
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& commandLine,
                      std::string& error);

const char* Usage();

// Whether any device published on the bus answers (a simulator or another publisher runs).
bool BusHasLiveDevice(const std::string& busDir);

}  // namespace zel::sim
