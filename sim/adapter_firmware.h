#pragma once
// The adapter's firmware: turns one command payload into one reply payload (or none). Framing,
// tags and fault injection are the caller's (SimAdapter); this is the command set:
//
//   0xA2 connection configuration (remembers the target kind)   0xA3 device ID word
//   0xB7 read block   0xBC write block   0xB4 streamed write (firmware 6712 and later)
//   0xB9 batch on target memory   0xFB batch on the adapter's own registers (AdapterMcu)
//   0xD2 stop   0xD3 free run   0xE2 reset   0xF0 is the target alive
//   0xFC error query   0xFFFFFFFF firmware information
//
// A command that fails answers with the error bit and an empty payload, and the next error query
// answers its code; anything else sets the code back to 0. Unknown commands fail with code 13.
// The target answers only while powered and while the configured kind is its family.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/adapter_config.h"
#include "sim/adapter_mcu.h"
#include "sim/target_board.h"

namespace zel::sim {

struct CommandResult {
    bool reply = true;   // false: this command sends nothing back (a streamed write in progress)
    bool error = false;  // the reply carries the error bit
    std::vector<std::uint8_t> payload;
};

class AdapterFirmware {
public:
    AdapterFirmware(const AdapterConfig& config, TargetBoard* board);

    // Runs one command. `replyCapacity` is the largest reply payload the interface carries.
    CommandResult Execute(std::span<const std::uint8_t> command, unsigned replyCapacity);

    // A failure decided outside the command set (a truncated packet, an injected fault): the
    // reply carries the error bit and the error query answers `code`.
    CommandResult Fail(std::uint32_t code);

    std::uint32_t LastError() const { return m_lastError; }
    std::uint32_t ConfiguredKind() const { return m_kind; }
    const AdapterMcu& Mcu() const { return m_mcu; }
    void SetFlashFault(FlashFault fault) { m_mcu.SetFault(fault); }

private:
    struct Context {
        std::span<const std::uint8_t> command;
        unsigned replyCapacity;
    };
    using Handler = CommandResult (AdapterFirmware::*)(const Context&);
    struct CommandRow {
        std::uint32_t code;
        unsigned minLength;  // shorter payloads fail with code 2 (the command was not read whole)
        bool needsTarget;    // fails with code 6 while the target does not answer
        Handler handler;
    };
    static const CommandRow kCommands[];

    bool TargetAnswers() const;
    CommandResult Reply(std::vector<std::uint8_t> payload);
    CommandResult Echo(std::uint32_t code, std::uint32_t word1 = 0, std::uint32_t word2 = 0,
                       std::uint32_t word3 = 0);
    CommandResult Batch(const Context& context, bool onTarget);

    CommandResult SetConnectConfig(const Context& context);
    CommandResult ReadDeviceId(const Context& context);
    CommandResult ReadBlock(const Context& context);
    CommandResult WriteBlock(const Context& context);
    CommandResult StreamWrite(const Context& context);
    CommandResult TargetBatch(const Context& context);
    CommandResult SelfAccess(const Context& context);
    CommandResult McuStopRun(const Context& context);
    CommandResult McuFreeRun(const Context& context);
    CommandResult McuReset(const Context& context);
    CommandResult IsTargetAlive(const Context& context);
    CommandResult ErrorQuery(const Context& context);
    CommandResult FirmwareInfo(const Context& context);

    // A streamed write in progress: the rest of its segment arrives in numbered packets.
    struct Stream {
        std::uint32_t address;
        std::uint32_t length;
        std::uint32_t remaining;
        std::uint8_t nextSequence;
        bool failed;
    };
    bool ContinuesStream(std::span<const std::uint8_t> command) const;
    CommandResult ContinueStream(std::span<const std::uint8_t> command);
    bool WriteTarget(std::uint32_t address, std::span<const std::uint8_t> bytes);

    const AdapterConfig m_config;
    TargetBoard* m_board;
    AdapterMcu m_mcu;
    std::uint32_t m_kind = 0;  // target interface kind from the last configuration, 0 = none yet
    std::uint32_t m_lastError = 0;
    std::optional<Stream> m_stream;
};

}  // namespace zel::sim
