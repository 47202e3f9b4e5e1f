// The target commands of CICE: one packet each (IsTargetAlive at most two), described by their
// rows in link/commands.h.

#include <array>
#include <stdexcept>

#include "ice/command_call.h"
#include "ice/ice.h"
#include "ice/session_texts.h"
#include "link/commands.h"

namespace zel {

using link::kResetModeDefault;
using link::kResetModeHalted;
using link::kResetModeRelease;
using link::kResetModeRestore;

std::uint32_t CICE::ReadWord(std::uint32_t address, bool hideBreakpoints) {
    ScopedMutex lock(m_mutex);
    const std::uint32_t readOnly = link::kBatchReadMask;
    std::uint32_t word = 0;
    BatchAccess(link::kCmdTargetBatch, 1, &address, nullptr, &readOnly, nullptr, &word, true);
    if (hideBreakpoints) {
        std::array<std::uint8_t, 4> bytes{};
        link::StoreU32(bytes, 0, word);
        HideBreakpoints(bytes.data(), address, address + 4);
        word = link::LoadU32(bytes, 0);
    }
    return word;
}

unsigned CICE::ReadBlock(std::uint32_t address, std::uint32_t length, void* buffer, bool hideBreakpoints) {
    ScopedMutex lock(m_mutex);
    // The reply is the data itself, straight into the caller's buffer.
    const unsigned received = CallCommand(*this, link::kReadBlock, link::Request<link::kReadBlock>(address, length),
                                          std::span(static_cast<std::uint8_t*>(buffer), length));
    if (received > length) throw CICEException(kReadBlockOverflowMessage);
    if (hideBreakpoints) HideBreakpoints(buffer, address, address + received);
    return received;
}

unsigned CICE::WriteBlock(std::uint32_t address, std::uint32_t length, const void* data, bool showBreakpoints) {
    ScopedMutex lock(m_mutex);
    if (length > GetWriteChunk()) throw CICEException(kWriteBlockOverflowMessage);
    CommandPacket<link::kWriteBlock> request(address, length);
    request.Writer().Data(std::span(static_cast<const std::uint8_t*>(data), length));
    if (showBreakpoints) ShowBreakpoints(request.At(link::kWriteBlock.requestBytes), address, address + length);
    return ExchangeRequest<link::kWriteBlock>(*this, request.Bytes()).length;  // the reply is not examined
}

bool CICE::IsTargetAlive() {
    ScopedMutex lock(m_mutex);
    if (!m_adapters.AnyOpen()) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (ReplyPasses<link::kIsTargetAlive>(ExchangeCommand<link::kIsTargetAlive>(*this, 0))) return true;
        } catch (const CICEException&) {
            // a failed attempt
        }
    }
    return false;
}

std::uint32_t CICE::ReadDeviceID(std::uint32_t index) {
    ScopedMutex lock(m_mutex);
    const auto reply = ExchangeCommand<link::kReadDeviceId>(*this, index);
    RequireReply<link::kReadDeviceId>(reply, kDeviceIdMessage);
    return reply.Word(4);
}

void CICE::McuReset(std::uint32_t kind, std::uint32_t mode, std::uint32_t value) {
    ScopedMutex lock(m_mutex);
    if (mode == kResetModeRestore || mode == kResetModeRelease) {
        // Putting the target back must not fail: whatever the hooks or the adapter say.
        try {
            BeforeTargetReset();
        } catch (const CICEException&) {
        }
        try {
            AfterTargetReset();
        } catch (const CICEException&) {
        }
        try {
            ExchangeCommand<link::kMcuReset>(*this, kind, mode, value);
        } catch (const CICEException&) {
        }
        return;
    }
    const auto reply = ExchangeCommand<link::kMcuReset>(*this, kind, mode, value);
    const bool keepsHalted = mode == kResetModeHalted || (mode == kResetModeDefault && (value & 0xFF) == 1);
    if (!keepsHalted) {
        BeforeTargetReset();
        AfterTargetReset();
    }
    RequireReply<link::kMcuReset>(reply, kMcuResetMessage);
}

std::uint32_t CICE::McuStopRun() {
    ScopedMutex lock(m_mutex);
    const auto reply = ExchangeCommand<link::kMcuStopRun>(*this);
    RequireReply<link::kMcuStopRun>(reply, kMcuStopRunMessage);
    return reply.Word(4);
}

void CICE::McuFreeRun() {
    ScopedMutex lock(m_mutex);
    RequireReply<link::kMcuFreeRun>(ExchangeCommand<link::kMcuFreeRun>(*this), kMcuFreeRunMessage);
}

bool CICE::SetConnectConfig(std::uint32_t clock, std::uint32_t kind, std::uint32_t level, std::uint32_t flag,
                            std::uint16_t* levels, std::uint32_t extra, bool check, std::uint8_t* powered) {
    ScopedMutex lock(m_mutex);
    // The generation is asked only when the clock is rounded (Get_PortState throws without an
    // adapter).
    const bool unchanged = (kind & link::kTargetKindFamilyMask) == link::kTargetKind8051;
    const std::uint32_t sent = unchanged ? clock : link::ConnectClock(clock, kind, Get_PortState());
    const auto reply = ExchangeCommand<link::kSetConnectConfig>(*this, sent, kind, level & 0xFFFF, flag != 0 ? 1 : 0, extra);
    if (!check) return true;
    if (!ReplyPasses<link::kSetConnectConfig>(reply)) return false;
    if (reply.length >= 12) {
        const std::uint32_t voltages = reply.Word(4);
        const std::uint32_t status = reply.Word(8);
        if (levels != nullptr) {
            levels[0] = static_cast<std::uint16_t>(voltages & 0xFFFF);
            levels[1] = static_cast<std::uint16_t>(voltages >> 16);
            levels[2] = static_cast<std::uint16_t>(status & 0xFFFF);
        }
        if (powered != nullptr) *powered = static_cast<std::uint8_t>((status >> 16) & 1);
    }
    return true;
}

bool CICE::SetConnectConfig(std::uint32_t clock, std::uint32_t level, std::uint32_t flag, std::uint16_t* levels,
                            std::uint32_t extra, bool check, std::uint8_t* powered) {
    ScopedMutex lock(m_mutex);
    return SetConnectConfig(clock, GetTargetKind(), level, flag, levels, extra, check, powered);
}

bool CICE::SetConnectConfig(std::uint32_t clock, std::uint32_t level, std::uint32_t flag, std::uint16_t* levels,
                            std::uint8_t* powered) {
    return SetConnectConfig(clock, level, flag, levels, 0, true, powered);
}

void CICE::BatchAccess(std::uint32_t command, unsigned count, const std::uint32_t* addresses,
                       const std::uint32_t* values, const std::uint32_t* masks, std::uint32_t* firstOutputs,
                       std::uint32_t* secondOutputs, bool wantReply) {
    ScopedMutex lock(m_mutex);
    // Every caller of this program passes at most 4 items, which every adapter takes; only a
    // longer batch needs the adapter's limit (and an adapter to ask it of).
    if (count > link::kSmallBatchItems && count > GetBatchLimit()) {
        throw std::invalid_argument("BatchAccess: more items than one batch carries");
    }
    const link::CommandSpec* batch = link::BatchCommand(command);
    if (batch == nullptr) throw std::invalid_argument("BatchAccess: not a batch command");
    std::array<std::uint8_t, link::kBatchHeaderSize + link::kMaxBatchItems * link::kBatchItemSize> request;
    link::FieldWriter writer(request);
    link::BatchRequest(writer, command, count, addresses, values, masks, firstOutputs != nullptr,
                       secondOutputs != nullptr);
    CommandReply<link::kBatchReplyCapacity> reply;
    reply.length = CallCommand(*this, *batch, writer.Written(), reply.bytes, wantReply);
    if (!wantReply || (firstOutputs == nullptr && secondOutputs == nullptr)) return;
    if (reply.length < count * link::kBatchPairSize) FailShortReply();
    for (unsigned i = 0; i < count; ++i) {
        if (firstOutputs != nullptr) firstOutputs[i] = reply.Word(i * link::kBatchPairSize);
        if (secondOutputs != nullptr) secondOutputs[i] = reply.Word(i * link::kBatchPairSize + 4);
    }
}

}  // namespace zel
