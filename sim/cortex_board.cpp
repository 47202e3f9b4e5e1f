/*
 * Emulates a Cortex-M target's memory for the host. ReadByte and WriteByte try three places in
 * order: the read-only identification words from FixedWord, then the display memory held by
 * TargetBoard, then a sparse map of bytes the host has written. The CPUID is worked out once in
 * the constructor from the board kind.
 */
#include "sim/cortex_board.h"

#include "link/commands.h"
#include "link/target_map.h"

namespace zel::sim {
namespace {

// Plain memory the host may write; beyond this many distinct bytes writes are refused, so that
// no stream of writes can grow the simulator without bound.
constexpr std::size_t kMaxWrittenBytes = 1 << 16;

// Board kinds not listed here get 0 as their CPUID.
std::uint32_t CpuIdOf(BoardKind kind) {
    // Implementer 0x41, then variant, architecture, part number (bits 4..15) and revision.
    switch (kind) {
        case BoardKind::CortexM0: return 0x410C0000 | (link::kPartCortexM0 << 4);
        case BoardKind::CortexM4: return 0x410F0001 | (link::kPartCortexM4 << 4);
        case BoardKind::CortexM23: return 0x410C0000 | (link::kPartCortexM23 << 4);
        case BoardKind::CortexM7: return 0x411F0000 | (link::kPartCortexM7 << 4);
        default: return 0;
    }
}

}  // namespace

CortexBoard::CortexBoard(const BoardConfig& config)
    : TargetBoard(config, link::kCortexLcdBytes),
      m_cpuId(CpuIdOf(config.kind)),
      m_chipWord(config.chipWord),
      m_sysBase(config.sysBase) {}

std::uint32_t CortexBoard::Family() const { return link::kTargetKindCortexM; }

bool CortexBoard::FixedWord(std::uint32_t address, std::uint32_t& word) const {
    // A fixed word answers for all four of its byte addresses; ReadByte picks out the byte.
    const std::uint32_t aligned = address & ~3u;
    if (aligned == link::kCpuIdAddress) {
        word = m_cpuId;
    } else if (aligned == m_sysBase) {
        word = m_chipWord;
    } else if (aligned == link::kProbeLowAddress) {
        // Each probe word reads its value only on a board whose system base matches, and 0
        // otherwise, so a host that reads both probes can tell which base is in use.
        word = m_sysBase == link::kSysBaseLow ? link::kProbeLowValue : 0;
    } else if (aligned == link::kProbeHighAddress) {
        word = m_sysBase == link::kSysBaseHigh ? link::kProbeHighValue : 0;
    } else {
        return false;
    }
    return true;
}

bool CortexBoard::ReadByte(std::uint32_t address, std::uint8_t& value) {
    std::uint32_t word = 0;
    if (FixedWord(address, word)) {
        // Bytes are taken least significant first: with word 0x12345678 and address & 3 == 2, the
        // shift is 16 and the byte is 0x34.
        value = static_cast<std::uint8_t>(word >> (8 * (address & 3u)));
        return true;
    }
    const std::uint32_t lcd = m_sysBase + link::kLcdMemoryOffset;
    // The address >= lcd test comes first, so the unsigned subtraction cannot wrap round for
    // addresses below the display.
    if (address >= lcd && address - lcd < Lcd().size()) {
        value = Lcd()[address - lcd];
        return true;
    }
    const auto it = m_memory.find(address);
    // Reads never fail, and an unwritten address reads 0 without adding an entry to the map.
    value = it == m_memory.end() ? 0 : it->second;
    return true;
}

bool CortexBoard::WriteByte(std::uint32_t address, std::uint8_t value) {
    std::uint32_t word = 0;
    if (FixedWord(address, word)) return true;  // read-only identification words ignore writes
    const std::uint32_t lcd = m_sysBase + link::kLcdMemoryOffset;
    if (address >= lcd && address - lcd < Lcd().size()) {
        Lcd()[address - lcd] = value;
        return true;
    }
    // Once the map holds kMaxWrittenBytes bytes, new addresses are refused, but bytes already
    // written can still be changed.
    if (m_memory.size() >= kMaxWrittenBytes && m_memory.find(address) == m_memory.end()) {
        return false;
    }
    m_memory[address] = value;
    return true;
}

// This board has no device-ID words, so every index fails.
bool CortexBoard::ReadDeviceId(std::uint32_t, std::uint32_t&) { return false; }

}  // namespace zel::sim
