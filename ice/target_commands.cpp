// The target commands of CICE: one packet each (IsTargetAlive at most two), described by their
// rows in link/commands.h. The memory blocks and ranges are CTargetMemory's (ice/target_memory.h),
// the connection configuration is in ice/connect_config.cpp.

#include <array>
#include <stdexcept>

#include "ice/adapter_exchange.h"
#include "ice/command_call.h"
#include "ice/ice.h"
#include "ice/session_texts.h"
#include "link/commands.h"

namespace zel {

using link::kResetModeDefault;
using link::kResetModeHalted;
using link::kResetModeRelease;
using link::kResetModeRestore;

// Runs a one-item batch at `address` with the read mask and no values, asking only for the second
// word of the item's reply pair, which lands in `word`; with `hideBreakpoints` that word goes
// through the session's breakpoint hiding as the 4 bytes [address, address + 4) and is loaded back
// from them.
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

// Without any open adapter it answers false and sends nothing; otherwise it tries the command at
// most twice, ending true at the first reply that passes.
bool CICE::IsTargetAlive() {
    ScopedMutex lock(m_mutex);
    if (!m_adapters.AnyOpen()) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // A CICEException or a reply that does not pass costs one attempt; any other exception
            // leaves the method.
            if (ReplyPasses<link::kIsTargetAlive>(ExchangeCommand<link::kIsTargetAlive>(*this, 0))) return true;
        } catch (const CICEException&) {
            // a failed attempt
        }
    }
    return false;
}

// `index` is the command's argument; the answer is the reply word at byte offset 4, read only
// after RequireReply has checked the reply with kDeviceIdMessage.
std::uint32_t CICE::ReadDeviceID(std::uint32_t index) {
    ScopedMutex lock(m_mutex);
    const auto reply = ExchangeCommand<link::kReadDeviceId>(*this, index);
    RequireReply<link::kReadDeviceId>(reply, kDeviceIdMessage);
    return reply.Word(4);
}

// Restore and release run both hooks and then the command, each in its own try, so a throwing hook
// still lets the command go out; nothing of the reply is examined. Every other mode sends the
// command first and checks its reply last.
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
    // The default mode counts as halted when the low byte of `value` is 1: value 0x101 gives 1 and
    // keeps halted, so no hooks run; value 0x100 gives 0, so both hooks run.
    const bool keepsHalted = mode == kResetModeHalted || (mode == kResetModeDefault && (value & 0xFF) == 1);
    if (!keepsHalted) {
        BeforeTargetReset();
        AfterTargetReset();
    }
    // The check comes after the hooks, so a refused reset has already run them when it throws.
    RequireReply<link::kMcuReset>(reply, kMcuResetMessage);
}

// Returns the reply word at byte offset 4, after the reply passed RequireReply.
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

void CICE::BatchAccess(std::uint32_t command, unsigned count, const std::uint32_t* addresses,
                       const std::uint32_t* values, const std::uint32_t* masks, std::uint32_t* firstOutputs,
                       std::uint32_t* secondOutputs, bool wantReply) {
    ScopedMutex lock(m_mutex);
    // Every caller of this program passes at most 4 items, which every adapter takes; only a
    // longer batch needs the adapter's limit (and an adapter to ask it of).
    if (count > link::kSmallBatchItems && count > GetBatchLimit()) {
        throw std::invalid_argument("BatchAccess: more items than one batch carries");
    }
    // Maps the command code to its spec; a code that is no batch command is refused before any
    // packet is built.
    const link::CommandSpec* batch = link::BatchCommand(command);
    if (batch == nullptr) throw std::invalid_argument("BatchAccess: not a batch command");
    // Sized for the header plus kMaxBatchItems items.
    std::array<std::uint8_t, link::kBatchHeaderSize + link::kMaxBatchItems * link::kBatchItemSize> request;
    link::FieldWriter writer(request);
    // Whether each output pointer is null tells the request which of the two words per item the
    // reply should carry.
    link::BatchRequest(writer, command, count, addresses, values, masks, firstOutputs != nullptr,
                       secondOutputs != nullptr);
    CommandReply<link::kBatchReplyCapacity> reply;
    // CallCommand's result is the number of reply bytes received; `wantReply` is passed on to it.
    reply.length = CallCommand(*this, *batch, writer.Written(), reply.bytes, wantReply);
    // With no reply wanted or nowhere to put it, the reply length is never examined.
    if (!wantReply || (firstOutputs == nullptr && secondOutputs == nullptr)) return;
    // The length is checked before any output is written, so a short reply leaves every output
    // untouched.
    if (reply.length < count * link::kBatchPairSize) m_exchange.FailShortReply();
    // Item i's pair starts at i * kBatchPairSize: its first word there, its second 4 bytes later.
    for (unsigned i = 0; i < count; ++i) {
        if (firstOutputs != nullptr) firstOutputs[i] = reply.Word(i * link::kBatchPairSize);
        if (secondOutputs != nullptr) secondOutputs[i] = reply.Word(i * link::kBatchPairSize + 4);
    }
}

}  // namespace zel
