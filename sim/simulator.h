#pragma once
// zel-adapter-sim as an object: the adapters, their interfaces published on the bus, the demo
// firmware's clock, the control channel, all driven by one event loop. Tests run it in-process
// (Start/Stop); the program runs it in its main thread (Open/Run).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/control_server.h"
#include "platform/event_loop.h"
#include "platform/private_dir.h"
#include "platform/vbus_publisher.h"
#include "sim/adapter_config.h"
#include "sim/sim_adapter.h"

namespace zel::sim {

struct SimOptions {
    std::string busDir;       // empty: the default bus folder
    std::string controlPath;  // empty: no control channel
    std::vector<AdapterConfig> adapters;
};

class Simulator {
public:
    explicit Simulator(SimOptions options);
    ~Simulator();  // stops, unplugs every adapter, closes the control channel
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Makes the bus folder (private to the user), plugs the adapters that start plugged and opens
    // the control channel. False with a clear reason; nothing stays published then.
    bool Open(std::string& error);
    void Run();                         // the loop, in this thread, until Stop
    bool Start(std::string& error);     // Open, then Run on a thread of its own
    void Stop();                        // any thread

    // Runs one control command (see control_commands.h) and returns its answer: on the loop's
    // thread, or from any thread once Start has run.
    std::string Control(std::string_view line);

    // For the control commands; loop thread only.
    std::size_t AdapterCount() const { return m_slots.size(); }
    SimAdapter& Adapter(std::size_t index) { return *m_slots.at(index).adapter; }
    bool Plugged(std::size_t index) const { return m_slots.at(index).plugged; }
    bool Plug(std::size_t index, std::string& error);
    void Unplug(std::size_t index);
    std::vector<std::string> DevicePaths(std::size_t index) const;

    const std::string& BusDir() const { return m_busDir; }
    platform::EventLoop& Loop() { return m_loop; }

private:
    struct Slot {
        std::unique_ptr<SimAdapter> adapter;
        std::vector<std::unique_ptr<platform::VbusPublisher>> publishers;  // one per interface
        bool plugged = false;
        std::uint64_t plugCount = 0;  // replies scheduled before an unplug are dropped
    };
    void OnTransfer(std::size_t slot, std::size_t interface, std::span<const std::uint8_t> data);
    // The first 1 ms frame boundary (counted from the start) after `after`.
    std::chrono::steady_clock::time_point NextFrame(std::chrono::steady_clock::time_point after) const;
    // Sends the transfers at `when`, unless the adapter was unplugged (or replugged) meanwhile.
    void SendAt(std::size_t index, std::size_t interface, std::chrono::steady_clock::time_point when,
                std::vector<std::vector<std::uint8_t>> transfers);
    void AnimateDemos();
    void Close();

    SimOptions m_options;
    std::string m_busDir;
    platform::FolderHold m_busHold;  // keeps temporary-file cleaners off the bus folder
    platform::EventLoop m_loop;
    std::vector<Slot> m_slots;
    std::unique_ptr<platform::ControlServer> m_control;
    std::thread m_thread;
    std::thread::id m_loopThread;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_started;
};

}  // namespace zel::sim
