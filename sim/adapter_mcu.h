#pragma once
// The adapter's own microcontroller as the self-access batch reaches it: 32-bit registers, of
// which these behave:
//   lock register    reads 1 once the three unlock values were written in order; any other write
//                    locks again. While locked, the protected registers ignore writes.
//   module enable    (protected) bit 2 clocks the flash controller; without it the controller
//                    ignores writes
//   flash control    (protected) bit 0 enables flash commands; bit 6 is the fail flag, cleared by
//                    writing it as 1
//   address, data, command; trigger (protected): writing bit 0 runs the command at once, so the
//                    busy bit reads 0 again by the next access
//   lights           the four indicator pins/register bits; see Lights()
// Every other address is plain storage. The flash holds the adapter ID word at the address of
// the generation; the rest of the flash reads erased (0xFFFFFFFF). Only the read-word command is
// implemented; any other command, an unaligned or an unmapped address sets the fail flag.
// A flash fault (FlashFault) breaks the controller on purpose, for the host's error paths.

#include <cstdint>
#include <deque>
#include <map>

#include "link/adapter_mcu_map.h"

namespace zel::sim {

enum class FlashFault {
    None,
    EnableStuck,    // the control register's enable bit does not read back as set
    BusyForever,    // the busy bit never clears
    CommandsFail,   // every flash command sets the fail flag
};

class AdapterMcu {
public:
    AdapterMcu(int generation, std::uint32_t adapterId);

    // One self-access item: the register keeps the bits set in `mask` and takes the others from
    // `value`; mask 0xFFFFFFFF only reads. `before` receives the value read, `after` the value
    // after the item.
    void Apply(std::uint32_t address, std::uint32_t value, std::uint32_t mask,
               std::uint32_t& after, std::uint32_t& before);

    // The indicator lights, bit i = light i, as the host reads them.
    unsigned Lights() const;
    // Notes the lights after a self-access batch: a change since the last note is counted and
    // kept in the history (one batch that writes several pins is one change).
    void NoteLights();
    // How often the lights changed, and the states they went through, oldest first: the state
    // before the first change kept, then one per change (at most kLightHistorySize states).
    std::uint64_t LightChanges() const { return m_nLightChanges; }
    const std::deque<unsigned>& LightHistory() const { return m_lightHistory; }
    static constexpr std::size_t kLightHistorySize = 256;
    bool Unlocked() const { return m_unlocked; }
    void SetFault(FlashFault fault) { m_fault = fault; }
    int Generation() const { return m_generation; }

private:
    std::uint32_t Read(std::uint32_t address) const;
    void Write(std::uint32_t address, std::uint32_t value);
    void WriteLock(std::uint32_t value);
    void RunFlashCommand();

    int m_generation;
    const link::AdapterFlashMap& m_map;
    bool m_unlocked = false;
    std::size_t m_unlockProgress = 0;
    std::uint32_t m_moduleEnable = 0;
    std::uint32_t m_flashControl = 0;
    std::uint32_t m_flashAddress = 0;
    std::uint32_t m_flashData = 0;
    std::uint32_t m_flashCommand = 0;
    FlashFault m_fault = FlashFault::None;
    std::map<std::uint32_t, std::uint32_t> m_flash;      // words that are not erased
    std::map<std::uint32_t, std::uint32_t> m_registers;  // plain storage (lights included)
    std::deque<unsigned> m_lightHistory{0};
    std::uint64_t m_nLightChanges = 0;
};

}  // namespace zel::sim
