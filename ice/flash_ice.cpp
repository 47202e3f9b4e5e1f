/*
 * The adapter's own flash is reached by driving its flash-controller registers through batched
 * self-access items on the session. CFlashOnMap holds one algorithm, and explicit instantiations
 * apply it to the generation-1 and generation-0 register maps. The constructor opens the
 * controller, ReadFlashWord runs one read-word command, and the destructor releases the controller
 * without throwing. ReadAdapterIdFromFlash builds one accessor for the port generation, reads the
 * ID word, and lets the accessor close again at scope end.
 */
#include "ice/flash_ice.h"

#include <array>
#include <chrono>
#include <thread>

#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "ice/self_access.h"
#include "ice/session_texts.h"
#include "link/commands.h"

namespace zel {
namespace {

using self_access::Access;
using self_access::Item;
using self_access::ReadOf;
using self_access::WriteOf;

}  // namespace

template <const link::AdapterFlashMap& Map>
CFlashOnMap<Map>::CFlashOnMap(CICE* session) : CFlash_ICE(session) {
    // The lock must be open before the module and control writes below are issued.
    UnlockRegisters();
    SetFlashModule(true);
    std::uint32_t control = 0;
    Access<1>(*m_pICE, {Item{Map.flashControl, Map.controlEnableValue, Map.controlEnableMask}}, &control);
    // A constructor that throws runs no destructor, so the release steps are skipped here.
    if ((control & link::kFlashControlEnableBit) == 0) throw CICEException(kFlashEnableMessage);
}

template <const link::AdapterFlashMap& Map>
CFlashOnMap<Map>::~CFlashOnMap() {
    // Whatever happens here (an adapter error, a vanished adapter, a lock refused) must not
    // replace the exception that may be on its way: the release is best effort.
    try {
        UnlockRegisters();
        // Value and mask are both the complement of the enable bit.
        Access<1>(*m_pICE, {Item{Map.flashControl, ~link::kFlashControlEnableBit, ~link::kFlashControlEnableBit}});
    } catch (...) {
    }
}

template <const link::AdapterFlashMap& Map>
std::uint32_t CFlashOnMap<Map>::ReadRegister(std::uint32_t address) {
    std::uint32_t value = 0;
    Access<1>(*m_pICE, {ReadOf(address)}, nullptr, &value);
    return value;
}

template <const link::AdapterFlashMap& Map>
void CFlashOnMap<Map>::UnlockRegisters() {
    // When the lock already reads 1, no sequence is written at all.
    if (ReadRegister(Map.lockRegister) == 1) return;
    const auto& sequence = link::kRegisterUnlockSequence;
    // There are at most three sequences, each sent as one three-write batch and then checked by
    // reading back. With the first check, that is up to four reads of the lock register.
    for (int attempt = 0; attempt < kUnlockAttempts; ++attempt) {
        Access<3>(*m_pICE, {WriteOf(Map.lockRegister, sequence[0]), WriteOf(Map.lockRegister, sequence[1]),
                            WriteOf(Map.lockRegister, sequence[2])});
        if (ReadRegister(Map.lockRegister) == 1) return;
    }
    throw CICEException(kFlashEnableMessage);
}

template <const link::AdapterFlashMap& Map>
void CFlashOnMap<Map>::SetFlashModule(bool on) {
    Access<1>(*m_pICE, {Item{Map.moduleEnableRegister, on ? link::kModuleEnableFlashBit : 0u,
                             ~link::kModuleEnableFlashBit}});
    // The 20 ms pause also follows switching the module off.
    std::this_thread::sleep_for(std::chrono::milliseconds(kModuleSettleMs));
}

template <const link::AdapterFlashMap& Map>
void CFlashOnMap<Map>::WaitFlashIdle() {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // The busy bit is polled back to back with no sleep between reads. The first read happens
    // almost at once, so even a quick controller is checked at least once before the 8000 ms limit
    // applies.
    while (Clock::now() - started <= std::chrono::milliseconds(kFlashIdleTimeoutMs)) {
        if ((ReadRegister(Map.flashBusy) & link::kFlashBusyBit) == 0) return;
    }
    throw CICEException(kFlashWaitMessage);
}

template <const link::AdapterFlashMap& Map>
void CFlashOnMap<Map>::ExecuteFlashCommand(std::uint32_t command, std::uint32_t address, const std::uint32_t* data,
                                           std::uint32_t* result) {
    // Waiting first keeps the new command from reaching a controller still busy with an earlier
    // one.
    WaitFlashIdle();
    if (data != nullptr) {
        // The trigger is written last, after command, address and data are in place, so the
        // command starts with all its operands set.
        Access<4>(*m_pICE, {WriteOf(Map.flashCommand, command), WriteOf(Map.flashAddress, address),
                            WriteOf(Map.flashData, *data), WriteOf(Map.flashTrigger, link::kFlashTriggerGo)});
    } else {
        Access<3>(*m_pICE, {WriteOf(Map.flashCommand, command), WriteOf(Map.flashAddress, address),
                            WriteOf(Map.flashTrigger, link::kFlashTriggerGo)});
    }
    // The second wait makes sure the data register holds the command's result before it is read.
    WaitFlashIdle();
    std::array<std::uint32_t, 2> back{};
    if (result != nullptr) {
        // Control and data are read in one batch, and `*result` is filled before the fail flag is
        // checked, so it is written even when the command fails.
        Access<2>(*m_pICE, {ReadOf(Map.flashControl), ReadOf(Map.flashData)}, nullptr, back.data());
        *result = back[1];
    } else {
        Access<1>(*m_pICE, {ReadOf(Map.flashControl)}, nullptr, back.data());
    }
    const std::uint32_t control = back[0];
    if ((control & link::kFlashControlFailBit) != 0) {
        Access<1>(*m_pICE, {WriteOf(Map.flashControl, control)});  // writing the flag back clears it
        throw CICEException(kFlashCommandMessage);
    }
}

template <const link::AdapterFlashMap& Map>
void CFlashOnMap<Map>::ReadFlashWord(std::uint32_t address, std::uint32_t* value) {
    ExecuteFlashCommand(link::kFlashCommandReadWord, address, nullptr, value);
}

// The template's members are defined only in this file, so both maps are instantiated here for the
// derived classes.
template class CFlashOnMap<link::kFlashMapGen1>;
template class CFlashOnMap<link::kFlashMapGen0>;

// ---- The session's use of it --------------------------------------------------------------------

namespace {

template <class Accessor>
std::uint32_t ReadIdWith(CICE& session, std::uint32_t address) {
    // The accessor lives only for this read, and its destructor releases the controller even when
    // ReadFlashWord throws.
    Accessor accessor(&session);
    std::uint32_t id = 0;
    accessor.ReadFlashWord(address, &id);
    return id;
}

}  // namespace

std::uint32_t ReadAdapterIdFromFlash(CICE& session, int generation) {
    if (generation == 1) return ReadIdWith<CFlash_ICE_LARK>(session, link::kFlashMapGen1.adapterIdAddress);
    if (generation == 0) return ReadIdWith<CFlash_ICE_FINCH>(session, link::kFlashMapGen0.adapterIdAddress);
    // Any other generation returns 0 without an exchange.
    return 0;
}

}  // namespace zel
