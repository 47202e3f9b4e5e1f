#pragma once
// Packet trace on demand: with ZEL_PACKET_TRACE set to anything but "" or "0" (read once, at the
// first packet), every packet a transport writes or reads goes to standard error as one line of
// hex, trimmed to its framed part (tag, length, payload: the padding after it means nothing).
// Without it nothing is written and a packet costs one flag test.
//
//   zel-usb hid gen1 > 64: 05 00 08 f0 00 00 00 00 00 00 00
//   zel-usb hid gen1 < 64: 05 00 04 00 00 00 00
//   zel-usb hid gen1 < 64 stale: 04 00 04 00 00 00 00
//   zel-usb hid gen1 < time-out                          (a transfer that failed, and why)

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "usb/transfer_outcome.h"

namespace zel {

inline constexpr const char* kPacketTraceVariable = "ZEL_PACKET_TRACE";

enum class TraceDirection { Out, In, Stale };

bool PacketTraceEnabled();

// One trace line (without the newline). `packet` holds the bytes that moved; the dump stops after
// the payload its length field names (cut to the bytes there), or shows all of them when the
// generation is unknown or the header is incomplete.
std::string FormatPacketTrace(std::string_view transport, int generation, TraceDirection direction,
                              std::span<const std::uint8_t> packet);

// The line of a transfer that failed: "zel-usb <transport> gen<g> <direction> <why>".
std::string FormatTransferFailure(std::string_view transport, int generation, TraceDirection direction,
                                  TransferOutcome outcome);

// Writes one line to standard error, whether the trace is on or not.
void WritePacketTrace(std::string_view transport, int generation, TraceDirection direction,
                      std::span<const std::uint8_t> packet);

// Writes the line when the trace is on.
inline void TracePacket(std::string_view transport, int generation, TraceDirection direction,
                        std::span<const std::uint8_t> packet) {
    if (PacketTraceEnabled()) WritePacketTrace(transport, generation, direction, packet);
}

// Writes the failure line when the trace is on.
void TraceFailure(std::string_view transport, int generation, TraceDirection direction, TransferOutcome outcome);

}  // namespace zel
