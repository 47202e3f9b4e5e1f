#pragma once
// An in-process zel-adapter-sim on a private bus for one test: the adapters given as SETUP strings,
// the loop on its own thread, everything unplugged and removed when the test ends.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/simulator.h"
#include "sim/support/temp_dir.h"
#include "sim/support/test_link.h"

namespace zel::testing {

class RunningSim {
public:
    explicit RunningSim(std::initializer_list<std::string> setups, std::string controlName = {})
        : RunningSim(std::vector<std::string>(setups), std::move(controlName)) {}
    explicit RunningSim(const std::vector<std::string>& setups, std::string controlName = {});
    ~RunningSim();

    bool Started() const { return m_started; }
    sim::Simulator& Sim() { return *m_simulator; }
    const std::string& Bus() const { return m_dir.Path(); }
    std::string PathIn(const std::string& name) const { return m_dir / name; }
    const sim::AdapterConfig& Config(std::size_t adapter) const { return m_configs.at(adapter); }

    // A link to one interface of adapter `adapter` ("MI_03" etc.), framed for its generation.
    std::unique_ptr<TestLink> Link(std::size_t adapter, const std::string& interfaceTag);
    std::string Control(const std::string& line) { return m_simulator->Control(line); }
    // Where the control channel named `controlName` is: a socket in the test's folder on Linux, a
    // named pipe on Windows.
    std::string ControlPathFor(const std::string& controlName) const;

private:
    TempDir m_dir;
    std::vector<sim::AdapterConfig> m_configs;
    std::unique_ptr<sim::Simulator> m_simulator;
    bool m_started = false;
};

}  // namespace zel::testing
