#pragma once
// A simulated target board as the adapter's debug port sees it: power, run state, memory reached
// by address, device ID words, and the LCD controller's display memory that the demo firmware
// draws into.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/adapter_config.h"

namespace zel::sim {

class TargetBoard {
public:
    virtual ~TargetBoard() = default;

    // The target interface kind this board answers to (0x400 Cortex-M, 0x800 8051-class).
    virtual std::uint32_t Family() const = 0;

    // Memory as the debug port reaches it; false when the address does not answer. Callers check
    // that the board is powered first.
    virtual bool ReadByte(std::uint32_t address, std::uint8_t& value) = 0;
    virtual bool WriteByte(std::uint32_t address, std::uint8_t value) = 0;
    // Device ID words (8051-class); false when the board has none.
    virtual bool ReadDeviceId(std::uint32_t index, std::uint32_t& value) = 0;

    bool Powered() const { return m_powered; }
    void SetPowered(bool on) { m_powered = on; }
    // The core runs its firmware (and so animates the LCD) unless the adapter stopped it.
    bool Running() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }
    bool Demo() const { return m_demo; }
    void SetDemo(bool on) { m_demo = on; }

    // The display memory (48 bytes Cortex-M, 32 bytes 8051-class); kept while power is off.
    std::span<std::uint8_t> Lcd() { return m_lcd; }
    std::span<const std::uint8_t> Lcd() const { return m_lcd; }

    // One step of the demo firmware: draws the picture when it runs (powered, running, demo on).
    void AnimateDemo(int hours, int minutes, std::uint64_t millis);

    bool ReadWord(std::uint32_t address, std::uint32_t& value);
    bool WriteWord(std::uint32_t address, std::uint32_t value);

protected:
    TargetBoard(const BoardConfig& config, std::size_t lcdBytes);

private:
    std::vector<std::uint8_t> m_lcd;
    bool m_powered;
    bool m_running = true;
    bool m_demo;
};

// The board of `config`; null for "none".
std::unique_ptr<TargetBoard> MakeTargetBoard(const BoardConfig& config);

}  // namespace zel::sim
