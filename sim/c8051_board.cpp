/*
 * Maps debug-port byte accesses onto a 256-entry register file. The data register goes through the
 * index either to the LCD bytes or to data memory, depending on the mode register. Device ID words
 * are built from the configured chip word and marker.
 */
#include "sim/c8051_board.h"

#include "link/commands.h"
#include "link/target_map.h"

namespace zel::sim {
namespace {

bool RegisterOf(std::uint32_t address, std::uint8_t& number) {
    // The lower bound is tested before subtracting, so the subtraction cannot wrap; accepted
    // addresses run from base to base+0xFF, and base+0xFC gives register 0xFC.
    if (address < link::k8051RegisterBase || address - link::k8051RegisterBase > 0xFF) return false;
    number = static_cast<std::uint8_t>(address - link::k8051RegisterBase);
    return true;
}

}  // namespace

C8051Board::C8051Board(const BoardConfig& config)
    : TargetBoard(config, link::k8051LcdBytes),
      m_chipWord(config.chipWord),
      m_idMarker(config.idMarker) {}

std::uint32_t C8051Board::Family() const { return link::kTargetKind8051; }

std::uint8_t* C8051Board::DataPortTarget() {
    const std::uint8_t index = m_registers[link::k8051LcdIndexRegister];
    if (m_registers[link::k8051LcdModeRegister] != link::k8051LcdModeValue) {
        // The index is a byte, so it always falls within the 256-byte data memory.
        return &m_dataMemory[index];
    }
    // The LCD can be shorter than 256 bytes, so an index past its end reaches nothing.
    return index < Lcd().size() ? &Lcd()[index] : nullptr;
}

bool C8051Board::ReadByte(std::uint32_t address, std::uint8_t& value) {
    std::uint8_t number = 0;
    if (!RegisterOf(address, number)) return false;
    if (number == link::k8051LcdDataRegister) {
        const std::uint8_t* target = DataPortTarget();
        // A read that reaches nothing returns 0.
        value = target != nullptr ? *target : 0;
    } else {
        value = m_registers[number];
    }
    return true;
}

bool C8051Board::WriteByte(std::uint32_t address, std::uint8_t value) {
    std::uint8_t number = 0;
    if (!RegisterOf(address, number)) return false;
    if (number == link::k8051LcdDataRegister) {
        if (std::uint8_t* target = DataPortTarget()) *target = value;
        // The index steps even when the byte was dropped, and as a uint8 it wraps from 255 to 0.
        ++m_registers[link::k8051LcdIndexRegister];
    } else {
        m_registers[number] = value;
    }
    return true;
}

bool C8051Board::ReadDeviceId(std::uint32_t index, std::uint32_t& value) {
    switch (index) {
        // Chip word 0x12345678 with marker 0xAB gives 0x00AB5678 here and 0x1234 at index 2.
        case 0: value = ((m_idMarker & 0xFF) << 16) | (m_chipWord & 0xFFFF); break;
        case 2: value = m_chipWord >> 16; break;
        case link::k8051AliveIdIndex: value = link::k8051AliveValue; break;
        default: value = 0; break;
    }
    // Every index succeeds; unknown ones read 0.
    return true;
}

}  // namespace zel::sim
