// The connection configuration of CICE: the one operation on its request, and the three
// SetConnectConfig forms over it.

#include "ice/connect_config.h"

#include "ice/command_call.h"
#include "ice/ice.h"
#include "link/commands.h"

namespace zel {
namespace {

// Reply word 1 (offset 4) gives levels[0] from its low half and levels[1] from its high half; word
// 2 (offset 8) gives levels[2] from its low half and powered from bit 16. For example, 0x0CE40D48
// at offset 4 gives levels 0x0D48 and 0x0CE4. Missing bytes would read as 0, but the caller passes
// only replies of at least 12 bytes.
ConnectStatus StatusOf(const CommandReply<link::kSetConnectConfig.replyCapacity>& reply) {
    const std::uint32_t voltages = reply.Word(4);
    const std::uint32_t status = reply.Word(8);
    return ConnectStatus{{static_cast<std::uint16_t>(voltages & 0xFFFF), static_cast<std::uint16_t>(voltages >> 16),
                          static_cast<std::uint16_t>(status & 0xFFFF)},
                         ((status >> 16) & 1) != 0};
}

// The reply as the out-pointers of the SetConnectConfig forms, each filled when given.
bool ToOutputs(const ConnectConfigReply& reply, std::uint16_t* levels, std::uint8_t* powered) {
    // Without a status nothing is written, so the caller's buffers keep their old contents. A
    // non-null `levels` must hold three entries.
    if (reply.status) {
        if (levels != nullptr) {
            for (std::size_t i = 0; i < reply.status->levels.size(); ++i) levels[i] = reply.status->levels[i];
        }
        if (powered != nullptr) *powered = reply.status->powered ? 1 : 0;
    }
    return reply.accepted;
}

}  // namespace

ConnectConfigReply CICE::ConfigureConnection(const ConnectConfigRequest& request) {
    ScopedMutex lock(m_mutex);
    // The generation is asked only when the clock is rounded (Get_PortState throws without an
    // adapter).
    const bool unchanged = (request.kind & link::kTargetKindFamilyMask) == link::kTargetKind8051;
    // An 8051-class kind sends the clock unchanged and never asks the port. Any other kind calls
    // Get_PortState, which throws when no adapter is selected.
    const std::uint32_t sent = unchanged ? request.clock : link::ConnectClock(request.clock, request.kind, Get_PortState());
    // The level is cut to its low 16 bits, and any non-zero flag is sent as 1.
    const auto reply = ExchangeCommand<link::kSetConnectConfig>(*this, sent, request.kind, request.level & 0xFFFF,
                                                                request.flag != 0 ? 1 : 0, request.extra);
    // Without the check the reply is accepted unexamined and carries no status.
    if (!request.check) return ConnectConfigReply{true, std::nullopt};
    // A reply that fails the echo check is reported as not accepted rather than thrown.
    if (!ReplyPasses<link::kSetConnectConfig>(reply)) return ConnectConfigReply{false, std::nullopt};
    // A passing reply shorter than 12 bytes is accepted but has no status to report.
    if (reply.length < 12) return ConnectConfigReply{true, std::nullopt};
    return ConnectConfigReply{true, StatusOf(reply)};
}

bool CICE::SetConnectConfig(std::uint32_t clock, std::uint32_t kind, std::uint32_t level, std::uint32_t flag,
                            std::uint16_t* levels, std::uint32_t extra, bool check, std::uint8_t* powered) {
    return ToOutputs(ConfigureConnection({clock, kind, level, flag, extra, check}), levels, powered);
}

bool CICE::SetConnectConfig(std::uint32_t clock, std::uint32_t level, std::uint32_t flag, std::uint16_t* levels,
                            std::uint32_t extra, bool check, std::uint8_t* powered) {
    ScopedMutex lock(m_mutex);
    // The same thread takes m_mutex again inside ConfigureConnection. The kind comes from
    // GetTargetKind, which is Cortex-M in this class.
    return SetConnectConfig(clock, GetTargetKind(), level, flag, levels, extra, check, powered);
}

bool CICE::SetConnectConfig(std::uint32_t clock, std::uint32_t level, std::uint32_t flag, std::uint16_t* levels,
                            std::uint8_t* powered) {
    // This form sends extra 0 and always examines the reply.
    return SetConnectConfig(clock, level, flag, levels, 0, true, powered);
}

}  // namespace zel
