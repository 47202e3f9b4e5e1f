/*
 * Builds and starts one simulator for a test from its SETUP strings. It keeps the parsed adapter
 * configurations for opening links, and places the bus and any control channel in the test's own
 * temporary folder.
 */
#include "sim/support/running_sim.h"

#include <gtest/gtest.h>

namespace zel::testing {

RunningSim::RunningSim(const std::vector<std::string>& setups, std::string controlName) {
    sim::SimOptions options;
    options.busDir = m_dir / "bus";
    // There is no control channel unless a name is given.
    if (!controlName.empty()) options.controlPath = ControlPathFor(controlName);
    unsigned index = 0;
    for (const std::string& setup : setups) {
        sim::AdapterConfig config;
        std::string error;
        // index numbers the adapters in setup order, the numbers Link and control lines use; a bad
        // setup fails the test, but its config is still added.
        EXPECT_TRUE(sim::ParseAdapterSpec(setup, index++, config, error)) << setup << ": " << error;
        options.adapters.push_back(config);
    }
    m_configs = options.adapters;
    m_simulator = std::make_unique<sim::Simulator>(options);
    std::string error;
    m_started = m_simulator->Start(error);
    EXPECT_TRUE(m_started) << error;
}

RunningSim::~RunningSim() { m_simulator.reset(); }

std::string RunningSim::ControlPathFor(const std::string& controlName) const {
#ifdef _WIN32
    // A named pipe, named after the test's own folder so that tests side by side never meet.
    const std::string& folder = m_dir.Path();
    // With no separator, npos + 1 wraps to 0 and the whole path is used.
    return "\\\\.\\pipe\\zel-test-" + folder.substr(folder.find_last_of("\\/") + 1) + "-" + controlName;
#else
    return m_dir / controlName;
#endif
}

std::unique_ptr<TestLink> RunningSim::Link(std::size_t adapter, const std::string& interfaceTag) {
    const sim::AdapterConfig& config = m_configs.at(adapter);
    return TestLink::Open(m_simulator->BusDir(), config.serial, interfaceTag, config.generation);
}

}  // namespace zel::testing
