#pragma once
// An 8051-class board. The debug port reaches its special-function registers at 0x20000000 plus
// the register number, one byte each; nothing else answers. Three registers matter:
//   0x91  mode: while it holds 3, index and data reach the 32-byte LCD memory
//   0xFB  index
//   0xFC  data: reads the byte at the index; a write stores it there and then steps the index by
//         one (reading does not step it)
// In any other mode index and data reach the firmware's own 256-byte data memory instead.
// Device ID words: 0 = marker (bits 16..23) and the low half of the chip word (its bits 8..15
// being the family byte), 2 = the high half of the chip word, 0x200 = 0x5A5A.

#include <array>

#include "sim/target_board.h"

namespace zel::sim {

class C8051Board final : public TargetBoard {
public:
    explicit C8051Board(const BoardConfig& config);

    std::uint32_t Family() const override;
    bool ReadByte(std::uint32_t address, std::uint8_t& value) override;
    bool WriteByte(std::uint32_t address, std::uint8_t value) override;
    bool ReadDeviceId(std::uint32_t index, std::uint32_t& value) override;

    std::uint8_t Register(std::uint8_t number) const { return m_registers[number]; }

private:
    std::uint8_t* DataPortTarget();  // the byte the data register reaches now, or null

    std::uint32_t m_chipWord;
    std::uint32_t m_idMarker;
    std::array<std::uint8_t, 256> m_registers{};
    std::array<std::uint8_t, 256> m_dataMemory{};
};

}  // namespace zel::sim
