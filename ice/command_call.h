#pragma once
// One command of fixed layout (link::CommandSpec) through CICE::Transact: the request made from
// its fields, the reply in a buffer of the command's reply capacity, and the reply check. No
// allocation: the mirror sends commands every 15 ms.

#include <array>
#include <cstdint>
#include <span>

#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "link/byte_order.h"
#include "link/commands.h"

namespace zel {

template <std::size_t Capacity>
struct CommandReply {
    std::array<std::uint8_t, Capacity> bytes{};
    unsigned length = 0;  // bytes that came

    std::span<const std::uint8_t> Received() const { return std::span<const std::uint8_t>(bytes).first(length); }
    // The little-endian u32 at `offset` of what came; bytes that did not come read as 0.
    std::uint32_t Word(std::size_t offset) const { return link::LoadU32(Received(), offset); }
};

// Sends the command with these fields (the session lock is the caller's) and returns the reply.
template <link::CommandSpec Command, class... Fields>
CommandReply<Command.replyCapacity> ExchangeCommand(CICE& session, Fields... fields) {
    const auto request = link::Request<Command>(fields...);
    CommandReply<Command.replyCapacity> reply;
    session.Transact(request.data(), static_cast<unsigned>(request.size()), reply.bytes.data(),
                     static_cast<unsigned>(reply.bytes.size()), &reply.length, kCommandTimeoutMs, true);
    return reply;
}

template <link::CommandSpec Command, std::size_t Capacity>
bool ReplyPasses(const CommandReply<Capacity>& reply) {
    return link::ReplyPasses(Command, reply.Received());
}

// Throws `message` unless the reply passes the command's check.
template <link::CommandSpec Command, std::size_t Capacity>
void RequireReply(const CommandReply<Capacity>& reply, const char* message) {
    if (!ReplyPasses<Command>(reply)) throw CICEException(message);
}

}  // namespace zel
