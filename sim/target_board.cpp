/*
 * Holds what every board shares: the LCD buffer, the powered, running and demo flags, the demo
 * drawing, and 32-bit word access built on each subclass's byte access. MakeTargetBoard picks the
 * subclass from the board kind.
 */
#include "sim/target_board.h"

#include <algorithm>

#include "sim/c8051_board.h"
#include "sim/cortex_board.h"
#include "sim/demo_picture.h"

namespace zel::sim {

TargetBoard::TargetBoard(const BoardConfig& config, std::size_t lcdBytes)
    : m_lcd(lcdBytes, 0), m_powered(config.powered), m_demo(config.demo) {}

void TargetBoard::AnimateDemo(int hours, int minutes, std::uint64_t millis) {
    if (!m_powered || !m_running || !m_demo) return;
    const auto frame = DemoFrame(hours, minutes, millis);
    // Clearing first means a frame shorter than the LCD leaves no bytes of the old picture; a
    // longer frame is cut to the LCD's size.
    std::fill(m_lcd.begin(), m_lcd.end(), 0);
    std::copy_n(frame.begin(), std::min(frame.size(), m_lcd.size()), m_lcd.begin());
}

bool TargetBoard::ReadWord(std::uint32_t address, std::uint32_t& value) {
    value = 0;
    // Little-endian: bytes 0x78, 0x56, 0x34, 0x12 at address through address+3 give 0x12345678. A
    // failing byte returns false, leaving value with only the bytes read so far.
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint8_t byte = 0;
        if (!ReadByte(address + i, byte)) return false;
        value |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return true;
}

bool TargetBoard::WriteWord(std::uint32_t address, std::uint32_t value) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Stops at the first byte that does not answer, and the bytes before it stay written.
        if (!WriteByte(address + i, static_cast<std::uint8_t>(value >> (8 * i)))) return false;
    }
    return true;
}

std::unique_ptr<TargetBoard> MakeTargetBoard(const BoardConfig& config) {
    switch (config.kind) {
        case BoardKind::None: return nullptr;
        case BoardKind::C8051: return std::make_unique<C8051Board>(config);
        case BoardKind::CortexM0:
        case BoardKind::CortexM4:
        case BoardKind::CortexM23:
        case BoardKind::CortexM7: return std::make_unique<CortexBoard>(config);
    }
    // Reached only for a kind value that matches no enumerator.
    return nullptr;
}

}  // namespace zel::sim
