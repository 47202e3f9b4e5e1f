#pragma once
// The one road of every command (link::CommandSpec rows) through CICE::Transact. Fixed-layout
// commands build their request from their fields and take the reply in a buffer of the row's
// capacity; commands that carry data or items after their fixed fields build the request in a
// CommandPacket; a command whose reply is the data itself (the row's capacity 0) answers into the
// caller's buffer. No allocation: the mirror sends commands every 15 ms.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "link/byte_order.h"
#include "link/commands.h"
#include "usb/usb_cmd.h"

namespace zel {

template <std::size_t Capacity>
struct CommandReply {
    std::array<std::uint8_t, Capacity> bytes{};
    unsigned length = 0;  // bytes that came

    std::span<const std::uint8_t> Received() const { return std::span<const std::uint8_t>(bytes).first(length); }
    // The little-endian u32 at `offset` of what came; bytes that did not come read as 0.
    std::uint32_t Word(std::size_t offset) const { return link::LoadU32(Received(), offset); }
};

// The request of a command whose fixed fields are followed by data, items or a sequence number,
// built in one packet's buffer: the fixed part first, the rest through Writer().
template <link::CommandSpec Command>
class CommandPacket {
public:
    // The fixed part: the code and `fields`, as the row lays it out (none for a command whose
    // request does not start with the row's fields, such as a later packet of a streamed write).
    template <class... Fields>
    explicit CommandPacket(Fields... fields) : m_writer(m_bytes) {
        if constexpr (sizeof...(Fields) == 0) {
            m_writer.U32(Command.code);
        } else {
            m_writer.Data(link::Request<Command>(fields...));
        }
    }
    CommandPacket(const CommandPacket&) = delete;
    CommandPacket& operator=(const CommandPacket&) = delete;

    link::FieldWriter& Writer() { return m_writer; }
    // The bytes from `offset` on, for a caller that edits data in place (breakpoint opcodes).
    std::uint8_t* At(std::size_t offset) { return m_bytes.data() + offset; }
    std::span<const std::uint8_t> Bytes() const { return m_writer.Written(); }

private:
    std::array<std::uint8_t, CUsbCmd::kPacketBufferSize> m_bytes{};
    link::FieldWriter m_writer;
};

namespace detail {
// A request built for another command is a mistake of this program, never sent. (A packet too
// small for the whole code, which only a strange device reports, is checked as far as it goes.)
inline void RequireRequestOf(const link::CommandSpec& command, std::span<const std::uint8_t> request) {
    for (std::size_t i = 0; i < request.size() && i < 4; ++i) {
        if (request[i] != static_cast<std::uint8_t>(command.code >> (8 * i))) {
            throw std::logic_error("the request is not the command's");
        }
    }
}
}  // namespace detail

// The generic call: `request` (which starts with the row's code) to the selected adapter and,
// when `wantReply`, its reply into `reply`; returns the bytes that came. The session lock is the
// caller's.
inline unsigned CallCommand(CICE& session, const link::CommandSpec& command, std::span<const std::uint8_t> request,
                            std::span<std::uint8_t> reply, bool wantReply = true) {
    detail::RequireRequestOf(command, request);
    unsigned received = 0;
    session.Transact(request.data(), static_cast<unsigned>(request.size()), reply.data(),
                     static_cast<unsigned>(reply.size()), &received, kCommandTimeoutMs, wantReply);
    return received;
}

// A command of several packets answered once (the streamed write), as one run of the exchange.
template <link::CommandSpec Command>
CommandReply<Command.replyCapacity> ExchangeRun(CICE& session, std::span<const std::span<const std::uint8_t>> packets) {
    for (const std::span<const std::uint8_t> packet : packets) detail::RequireRequestOf(Command, packet);
    CommandReply<Command.replyCapacity> reply;
    session.TransactRun(packets, reply.bytes.data(), static_cast<unsigned>(reply.bytes.size()), &reply.length,
                        kCommandTimeoutMs, true);
    return reply;
}

// A command with a request built elsewhere and a reply of the row's capacity.
template <link::CommandSpec Command>
CommandReply<Command.replyCapacity> ExchangeRequest(CICE& session, std::span<const std::uint8_t> request) {
    static_assert(Command.replyCapacity > 0, "the reply of this command goes into the caller's buffer");
    CommandReply<Command.replyCapacity> reply;
    reply.length = CallCommand(session, Command, request, reply.bytes);
    return reply;
}

// Sends the fixed-layout command with these fields and returns the reply.
template <link::CommandSpec Command, class... Fields>
CommandReply<Command.replyCapacity> ExchangeCommand(CICE& session, Fields... fields) {
    const auto request = link::Request<Command>(fields...);
    return ExchangeRequest<Command>(session, request);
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
