/*
 * Builds one SimAdapter per configured adapter, with one bus publisher per interface, and routes
 * each transfer from the bus to its adapter, sending the replies back on the same interface.
 * Replies go out at once, after the adapter's delay, or on 1 ms frame boundaries counted from
 * Open, depending on the adapter's config. Open must come before Run; Start does both and runs the
 * loop on its own thread. Plugging, control commands, delayed sends and the demo animation all run
 * as loop callbacks, and each slot's plugCount (bumped on every plug and unplug) lets a scheduled
 * reply notice that its adapter went away.
 */
#include "sim/simulator.h"

#include <ctime>
#include <future>

#include "platform/local_time.h"
#include "platform/private_dir.h"
#include "platform/vbus_layout.h"
#include "sim/control_commands.h"
#include "sim/demo_picture.h"

namespace zel::sim {

Simulator::Simulator(SimOptions options)
    : m_options(std::move(options)),
      m_busDir(m_options.busDir.empty() ? platform::DefaultVbusDir() : m_options.busDir) {}

Simulator::~Simulator() {
    // Stop comes first so that any loop thread has been joined before Close unpublishes and drops
    // the slots.
    Stop();
    Close();
}

bool Simulator::Open(std::string& error) {
    // A second Open is a no-op while open, so Start after Open does not publish twice.
    if (m_open) return true;
    if (!platform::EnsurePrivateDir(m_busDir, error)) {
        error = "virtual USB bus: " + error;
        return false;
    }
    // The devices' files stay in the folder as long as we publish them: keep cleaners away.
    std::string ignored;
    // A failed hold only leaves cleaners free to touch the folder, so its error is dropped and
    // Open goes on.
    m_busHold.Take(m_busDir, ignored);
    // The origin for NextFrame's frame boundaries and for the millisecond count handed to the demo
    // firmware.
    m_started = std::chrono::steady_clock::now();
    m_slots.clear();
    for (std::size_t index = 0; index < m_options.adapters.size(); ++index) {
        const AdapterConfig& config = m_options.adapters[index];
        Slot slot;
        slot.adapter = std::make_unique<SimAdapter>(config);
        const auto& interfaces = slot.adapter->Interfaces();
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            platform::VbusDeviceName name{config.serial, config.vendorId, config.productId,
                                          interfaces[i].number};
            platform::VbusDescription description{
                interfaces[i].kind, config.vendorId, config.productId, interfaces[i].number,
                static_cast<std::uint16_t>(interfaces[i].inSize),
                static_cast<std::uint16_t>(interfaces[i].outSize)};
            slot.publishers.push_back(std::make_unique<platform::VbusPublisher>(
                m_loop, m_busDir, name, description,
                [this, index, i](std::span<const std::uint8_t> data) { OnTransfer(index, i, data); }));
        }
        m_slots.push_back(std::move(slot));
    }
    // Set before plugging so that a failure below can call Close, which returns early unless
    // m_open is set, and so unpublishes adapters already plugged (for example adapters 0 and 1
    // when adapter 2 fails).
    m_open = true;
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        if (m_options.adapters[index].plugged && !Plug(index, error)) {
            Close();
            return false;
        }
    }
    if (!m_options.controlPath.empty()) {
        m_control = std::make_unique<platform::ControlServer>(
            m_loop, m_options.controlPath,
            [this](std::string_view line) { return ExecuteControlCommand(*this, line); });
        if (!m_control->Open(error)) {
            Close();
            return false;
        }
    }
    // Draws the first demo frame now and schedules the next ones on the loop.
    AnimateDemos();
    return true;
}

void Simulator::Close() {
    if (!m_open) return;
    if (m_control) m_control->Close();
    m_control.reset();
    // Unplugging removes every slot's files from the bus before the publishers themselves are
    // destroyed.
    for (std::size_t index = 0; index < m_slots.size(); ++index) Unplug(index);
    m_slots.clear();
    m_open = false;
}

void Simulator::Run() {
    // Remembered so that Control can tell when it is already running on the loop's thread.
    m_loopThread = std::this_thread::get_id();
    m_loop.Run();
    m_loopThread = {};
}

bool Simulator::Start(std::string& error) {
    if (!Open(error)) return false;
    std::promise<void> running;
    auto started = running.get_future();
    // The promise lives on Start's stack and is captured by reference; this is fine because Start
    // waits on its future before returning.
    m_thread = std::thread([this, &running] {
        // The posted task runs only once the loop is running, so Start returns after the loop has
        // actually begun.
        m_loop.Post([&running] { running.set_value(); });
        Run();
    });
    started.wait();
    return true;
}

void Simulator::Stop() {
    m_loop.Stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string Simulator::Control(std::string_view line) {
    // Without a loop thread, or when already on it, the command runs inline; posting from the loop
    // thread and then waiting would block that thread forever.
    if (!m_thread.joinable() || std::this_thread::get_id() == m_loopThread) {
        return ExecuteControlCommand(*this, line);
    }
    std::promise<std::string> answer;
    auto result = answer.get_future();
    const std::string text(line);
    // answer and text are captured by reference; they stay alive because get() below blocks until
    // the task has set the answer.
    m_loop.Post([this, &answer, &text] { answer.set_value(ExecuteControlCommand(*this, text)); });
    return result.get();
}

bool Simulator::Plug(std::size_t index, std::string& error) {
    Slot& slot = m_slots.at(index);
    // Plugging an adapter that is already plugged leaves it alone and still counts as success.
    if (slot.plugged) return true;
    for (auto& publisher : slot.publishers) {
        if (!publisher->Publish(error)) {
            // On a failure, every publisher of the slot is unpublished, including those not yet
            // reached, so no interface of the adapter stays visible on its own.
            for (auto& published : slot.publishers) published->Unpublish();
            return false;
        }
    }
    slot.plugged = true;
    ++slot.plugCount;
    return true;
}

void Simulator::Unplug(std::size_t index) {
    Slot& slot = m_slots.at(index);
    for (auto& publisher : slot.publishers) publisher->Unpublish();
    slot.plugged = false;
    // Bumped even when the slot was not plugged, which is harmless since SendAt also checks
    // plugged.
    ++slot.plugCount;
}

std::vector<std::string> Simulator::DevicePaths(std::size_t index) const {
    std::vector<std::string> paths;
    for (const auto& publisher : m_slots.at(index).publishers) {
        paths.push_back(publisher->SocketPath());
    }
    return paths;
}

void Simulator::OnTransfer(std::size_t index, std::size_t interface,
                           std::span<const std::uint8_t> data) {
    Slot& slot = m_slots[index];
    AdapterReplies replies = slot.adapter->OnTransfer(interface, data);
    // The adapter dropped the transfer, so there is nothing to send and nothing to schedule.
    if (replies.transfers.empty()) return;
    if (slot.adapter->Config().fullSpeedTiming) {
        // The command crosses the bus in the next 1 ms frame, the reply (after any slowness of
        // the adapter) in the frame after that: the host's interrupt or bulk IN poll.
        const auto taken = NextFrame(std::chrono::steady_clock::now());
        // Worked example: with the start at 0 and now at 3.4 ms, taken is 4 ms; a 2 ms delay gives
        // 6 ms, and the reply is due at 7 ms.
        const auto due = NextFrame(taken + std::chrono::milliseconds(replies.delayMs));
        SendAt(index, interface, due, std::move(replies.transfers));
        return;
    }
    if (replies.delayMs == 0) {
        // With no timing and no delay, the replies go out in order before this call returns.
        for (auto& transfer : replies.transfers) slot.publishers[interface]->Send(std::move(transfer));
        return;
    }
    SendAt(index, interface, std::chrono::steady_clock::now() + std::chrono::milliseconds(replies.delayMs),
           std::move(replies.transfers));
}

std::chrono::steady_clock::time_point Simulator::NextFrame(std::chrono::steady_clock::time_point after) const {
    constexpr std::chrono::steady_clock::duration kFrame = std::chrono::milliseconds(1);
    // Duration division truncates, so a time exactly on a boundary still moves to the next one: 5
    // ms gives 6 ms, and 5.3 ms also gives 6 ms.
    const auto frames = (after - m_started) / kFrame + 1;
    return m_started + frames * kFrame;
}

void Simulator::SendAt(std::size_t index, std::size_t interface, std::chrono::steady_clock::time_point when,
                       std::vector<std::vector<std::uint8_t>> transfers) {
    // Captured now and compared when the timer fires; any plug or unplug in between changes the
    // count.
    const std::uint64_t plugCount = m_slots[index].plugCount;
    m_loop.At(when, [this, index, interface, plugCount, transfers = std::move(transfers)]() mutable {
        Slot& later = m_slots[index];
        if (!later.plugged || later.plugCount != plugCount) return;  // unplugged since
        for (auto& transfer : transfers) later.publishers[interface]->Send(std::move(transfer));
    });
}

void Simulator::AnimateDemos() {
    // The demo is given the local wall-clock hour and minute, plus the milliseconds elapsed since
    // Open.
    const std::tm local = platform::LocalTimeNow();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - m_started)
                            .count();
    for (Slot& slot : m_slots) {
        // The board is null for adapters configured with no board.
        if (TargetBoard* board = slot.adapter->Board()) {
            board->AnimateDemo(local.tm_hour, local.tm_min, static_cast<std::uint64_t>(millis));
        }
    }
    // Reschedules itself, so the demo keeps redrawing every kDemoFrameMs for as long as the loop
    // runs.
    m_loop.After(std::chrono::milliseconds(kDemoFrameMs), [this] { AnimateDemos(); });
}

}  // namespace zel::sim
