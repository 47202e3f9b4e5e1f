#pragma once
// A Cortex-M board: CPUID with the part number of its core, the chip word at the system base, the
// probe words that tell the base (0x40003FFC reads 0x20171011 when the base is 0x40000000;
// 0x50003FFC reads 0x20201130 when it is 0x50000000), 48 bytes of display memory at
// base + 0xBB020, and plain memory elsewhere (reads 0 until written).

#include <unordered_map>

#include "sim/target_board.h"

namespace zel::sim {

class CortexBoard final : public TargetBoard {
public:
    explicit CortexBoard(const BoardConfig& config);

    std::uint32_t Family() const override;
    bool ReadByte(std::uint32_t address, std::uint8_t& value) override;
    bool WriteByte(std::uint32_t address, std::uint8_t value) override;
    bool ReadDeviceId(std::uint32_t index, std::uint32_t& value) override;

    std::uint32_t CpuId() const { return m_cpuId; }

private:
    // The fixed words (CPUID, chip word, probes): true with the word that holds `address`.
    bool FixedWord(std::uint32_t address, std::uint32_t& word) const;

    std::uint32_t m_cpuId;
    std::uint32_t m_chipWord;
    std::uint32_t m_sysBase;
    std::unordered_map<std::uint32_t, std::uint8_t> m_memory;  // bytes written elsewhere
};

}  // namespace zel::sim
