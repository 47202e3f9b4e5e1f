/*
 * Simulates the adapter's controller register file as self-access items reach it. Apply reads a
 * register, optionally writes a masked merge, then reads it again. Read and Write route the
 * special addresses of the generation's map to dedicated fields, and every other address goes to a
 * capped map of plain registers. Protected registers stay dead until WriteLock sees the unlock
 * sequence, and flash registers also need the clock bit in module enable; a trigger write runs
 * RunFlashCommand at once, which can only read words from m_flash. Lights reads the indicator
 * registers through Read, and NoteLights keeps their changes in a bounded history.
 */
#include "sim/adapter_mcu.h"

#include "link/commands.h"

namespace zel::sim {
namespace {

constexpr std::size_t kMaxPlainRegisters = 4096;  // bounds what a stream of writes can allocate
// Returned for every reachable flash word that has no entry in m_flash.
constexpr std::uint32_t kErased = 0xFFFFFFFF;

// Flash the controller can reach: program memory and the data area that holds the adapter ID.
bool IsFlashAddress(std::uint32_t address) {
    // Two windows are accepted: everything below 0x20000, and the 4 KiB from 0x100000; for example
    // 0x00100FFC passes and 0x00101000 fails.
    return address < 0x00020000 || (address >= 0x00100000 && address < 0x00101000);
}

}  // namespace

AdapterMcu::AdapterMcu(int generation, std::uint32_t adapterId)
    : m_generation(generation),
      m_map(generation == 1 ? link::kFlashMapGen1 : link::kFlashMapGen0) {
    // At construction this is the only word that is not erased. Generation 1 takes the Gen1 map,
    // and any other value takes the Gen0 map.
    m_flash[m_map.adapterIdAddress] = adapterId;
}

void AdapterMcu::Apply(std::uint32_t address, std::uint32_t value, std::uint32_t mask,
                       std::uint32_t& after, std::uint32_t& before) {
    // The read comes first so that `before` shows the state this item found.
    before = Read(address);
    // Bits set in the mask come from `before`: before 0x12345678, mask 0xFFFF0000 and value
    // 0x0000ABCD write 0x1234ABCD. With the batch-read mask nothing is written, so a pure read
    // cannot disturb the unlock sequence or the flash registers.
    if (mask != link::kBatchReadMask) Write(address, (before & mask) | (value & ~mask));
    // Reading back shows what the write really did, such as a write dropped while locked or a fail
    // flag that stayed set.
    after = Read(address);
}

std::uint32_t AdapterMcu::Read(std::uint32_t address) const {
    // Reports only the unlocked state; progress through the sequence is invisible.
    if (address == m_map.lockRegister) return m_unlocked ? 1 : 0;
    if (address == m_map.moduleEnableRegister) return m_moduleEnable;
    if (address == m_map.flashControl) return m_flashControl;
    if (address == m_map.flashAddress) return m_flashAddress;
    if (address == m_map.flashData) return m_flashData;
    if (address == m_map.flashCommand) return m_flashCommand;
    // Busy reads set only under the BusyForever fault.
    if (address == m_map.flashBusy) return m_fault == FlashFault::BusyForever ? link::kFlashBusyBit : 0;
    if (address == m_map.flashTrigger) return 0;  // commands run at once
    const auto it = m_registers.find(address);
    return it == m_registers.end() ? 0 : it->second;
}

void AdapterMcu::Write(std::uint32_t address, std::uint32_t value) {
    const bool flashClocked = (m_moduleEnable & link::kModuleEnableFlashBit) != 0;
    if (address == m_map.lockRegister) {
        WriteLock(value);
    } else if (address == m_map.moduleEnableRegister) {
        // While locked, the write is dropped; once unlocked, the whole value is stored.
        if (m_unlocked) m_moduleEnable = value;
    } else if (address == m_map.flashControl) {
        if (!m_unlocked || !flashClocked) return;
        // The fail bit is write-1-to-clear. With fail set, writing 0x41 leaves 0x01, while writing
        // 0x01 leaves 0x41; the fail bit can never be set by a write.
        const std::uint32_t fail = m_flashControl & link::kFlashControlFailBit &
                                   ~(value & link::kFlashControlFailBit);
        m_flashControl = (value & ~link::kFlashControlFailBit) | fail;
        // Applied after every accepted write, so under this fault RunFlashCommand always takes its
        // fail path.
        if (m_fault == FlashFault::EnableStuck) m_flashControl &= ~link::kFlashControlEnableBit;
    } else if (address == m_map.flashAddress) {
        if (flashClocked) m_flashAddress = value;
    } else if (address == m_map.flashData) {
        if (flashClocked) m_flashData = value;
    } else if (address == m_map.flashCommand) {
        if (flashClocked) m_flashCommand = value;
    } else if (address == m_map.flashTrigger) {
        // Only the go bit starts a command; any other bits of the value are ignored.
        if (m_unlocked && flashClocked && (value & link::kFlashTriggerGo) != 0) RunFlashCommand();
    } else if (address == m_map.flashBusy) {
        // read-only
    } else if (m_registers.size() < kMaxPlainRegisters || m_registers.count(address) != 0) {
        // Reached only while the map is under the cap or already holds the address. Past 4096
        // distinct addresses, new ones are dropped while known ones still update.
        m_registers[address] = value;
    }
}

// Each expected value advances m_unlockProgress, and completing the sequence unlocks and restarts
// at zero. Writing the sequence again in order keeps it unlocked. Any mismatch locks, but a
// mismatch equal to the first value counts as step one, so a restarted sequence is not lost.
void AdapterMcu::WriteLock(std::uint32_t value) {
    const auto& sequence = link::kRegisterUnlockSequence;
    if (value == sequence[m_unlockProgress]) {
        if (++m_unlockProgress == sequence.size()) {
            m_unlocked = true;
            m_unlockProgress = 0;
        }
        return;
    }
    m_unlocked = false;
    m_unlockProgress = value == sequence[0] ? 1 : 0;
}

void AdapterMcu::RunFlashCommand() {
    const bool enabled = (m_flashControl & link::kFlashControlEnableBit) != 0;
    // Any one of these conditions sets the fail flag and leaves m_flashData unchanged: enable
    // clear, the CommandsFail fault, a command other than read-word, an address that is not a
    // multiple of 4, or an address outside flash.
    if (!enabled || m_fault == FlashFault::CommandsFail || m_flashCommand != link::kFlashCommandReadWord ||
        (m_flashAddress & 3u) != 0 || !IsFlashAddress(m_flashAddress)) {
        m_flashControl |= link::kFlashControlFailBit;
        return;
    }
    const auto it = m_flash.find(m_flashAddress);
    // A valid address with no stored word reads erased.
    m_flashData = it == m_flash.end() ? kErased : it->second;
}

unsigned AdapterMcu::Lights() const {
    unsigned lights = 0;
    if (m_generation == 1) {
        for (unsigned i = 0; i < link::kGen1LightPins.size(); ++i) {
            // On generation 1 each light has its own register, and any nonzero value lights bit i.
            if (Read(link::Gen1LightRegister(i)) != 0) lights |= 1u << i;
        }
    } else {
        // On other generations the four lights are one nibble of a single register.
        lights = (Read(link::kGen0LightRegister) >> link::kGen0LightShift) & 0xFu;
    }
    return lights;
}

void AdapterMcu::NoteLights() {
    const unsigned lights = Lights();
    // The history starts as {0}, so back() always exists and the first note compares against all
    // lights off.
    if (lights == m_lightHistory.back()) return;
    ++m_nLightChanges;
    m_lightHistory.push_back(lights);
    // The history keeps at most kLightHistorySize states, while m_nLightChanges keeps counting
    // past that.
    if (m_lightHistory.size() > kLightHistorySize) m_lightHistory.pop_front();
}

}  // namespace zel::sim
