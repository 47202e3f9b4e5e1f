#pragma once
// Reading the adapter's own flash, where its 32-bit ID lives, register by register through the
// self-access batch (0xFB) of the session. The accessor is short-lived: built (which opens the
// flash controller), one ReadFlashWord, destroyed (which closes it again).
//
//   CFlash_ICE         the abstract accessor: the session it goes through, ReadFlashWord
//   CFlash_ICE_LARK    port generation 1 (link::kFlashMapGen1)
//   CFlash_ICE_FINCH   port generation 0 (link::kFlashMapGen0)
//
// Both variants run one algorithm on their register map:
//   building   UnlockRegisters, SetFlashModule(true), set the control register's enable bits and
//              read them back: "Can not enable flash operator." when the enable bit stays clear
//              (nothing is released then: the controller stays as the failed step left it)
//   reading    ExecuteFlashCommand(read word): WaitFlashIdle, the command, WaitFlashIdle, the
//              control and data registers read back; "Can not execute flash command." when the
//              fail flag is set (the flag's value is written back first); "Can not wait flash
//              command." when the busy bit stays set for more than 8000 ms
//   releasing  (destructor) UnlockRegisters, clear the enable bit. Never throws: an adapter that
//              fails or vanishes here is ignored, so the exception already on its way (if any)
//              is the one the caller sees.
// UnlockRegisters writes the lock's unlock sequence only when the lock register does not already
// read 1, and gives up after kUnlockAttempts sequences with "Can not enable flash operator.".
// Errors of the exchange itself pass through unchanged. The caller holds the session lock and the
// adapter's shared-area lock around the whole life of an accessor (CICE::ReadAdapterID does, around
// ReadAdapterIdFromFlash).

#include <cstdint>

#include "link/adapter_mcu_map.h"

namespace zel {

class CICE;

class CFlash_ICE {
public:
    virtual ~CFlash_ICE() = default;
    CFlash_ICE(const CFlash_ICE&) = delete;
    CFlash_ICE& operator=(const CFlash_ICE&) = delete;

    // The 32-bit word of the adapter's flash at `address`.
    virtual void ReadFlashWord(std::uint32_t address, std::uint32_t* value) = 0;

protected:
    explicit CFlash_ICE(CICE* session) : m_pICE(session) {}

    CICE* m_pICE;  // not owned
};

// The accessor on one register map; CFlash_ICE_LARK and CFlash_ICE_FINCH are it on theirs.
template <const link::AdapterFlashMap& Map>
class CFlashOnMap : public CFlash_ICE {
public:
    static constexpr int kUnlockAttempts = 3;
    static constexpr unsigned kFlashIdleTimeoutMs = 8000;
    static constexpr unsigned kModuleSettleMs = 20;  // after the module is switched

    explicit CFlashOnMap(CICE* session);
    ~CFlashOnMap() override;

    void ReadFlashWord(std::uint32_t address, std::uint32_t* value) override;
    virtual void UnlockRegisters();
    virtual void SetFlashModule(bool on);
    // One flash-controller command; `data` (when given) goes to the data register, `result` (when
    // given) receives the data register afterwards.
    void ExecuteFlashCommand(std::uint32_t command, std::uint32_t address, const std::uint32_t* data,
                             std::uint32_t* result);
    void WaitFlashIdle();

private:
    std::uint32_t ReadRegister(std::uint32_t address);
};

class CFlash_ICE_LARK final : public CFlashOnMap<link::kFlashMapGen1> {
public:
    using CFlashOnMap::CFlashOnMap;
};

class CFlash_ICE_FINCH final : public CFlashOnMap<link::kFlashMapGen0> {
public:
    using CFlashOnMap::CFlashOnMap;
};

// The adapter's own 32-bit ID from its flash, with the accessor of port `generation`; 0 for a
// generation without a flash map. The caller holds both locks.
std::uint32_t ReadAdapterIdFromFlash(CICE& session, int generation);

}  // namespace zel
