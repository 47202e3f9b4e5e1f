/*
 * Builds and writes the trace lines: the on/off flag taken from the environment, one line per
 * packet with its byte count and a hex dump trimmed to the framed part, and one line per failed
 * transfer.
 */
#include "usb/packet_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/framing.h"

namespace zel {

bool PacketTraceEnabled() {
    // A function-local static is set once, at the first call, so later changes to the variable are
    // not seen.
    static const bool enabled = [] {
        const char* value = std::getenv(kPacketTraceVariable);
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

namespace {

std::string LineStart(std::string_view transport, int generation, TraceDirection direction) {
    std::string line = "zel-usb ";
    line += transport;
    line += " gen" + std::to_string(generation);
    // In and Stale both print " < "; a Stale packet is marked after the byte count instead.
    line += direction == TraceDirection::Out ? " > " : " < ";
    return line;
}

void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    // The newline is appended first so the whole line goes out in one fwrite.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

std::string FormatPacketTrace(std::string_view transport, int generation, TraceDirection direction,
                              std::span<const std::uint8_t> packet) {
    std::span<const std::uint8_t> shown = packet;
    link::Unframed framed;
    // When unframing fails (unknown generation or incomplete header), shown stays the whole
    // packet.
    if (link::Unframe(generation, packet, framed)) {
        shown = packet.first(link::HeaderSize(generation) + framed.payload.size());
    }
    std::string line = LineStart(transport, generation, direction);
    // The count covers all the bytes that moved, not only the ones shown.
    line += std::to_string(packet.size());
    if (direction == TraceDirection::Stale) line += " stale";
    line += ":";
    static constexpr char kHex[] = "0123456789abcdef";
    for (const std::uint8_t byte : shown) {
        line += ' ';
        line += kHex[byte >> 4];
        line += kHex[byte & 0x0F];
    }
    return line;
}

void WritePacketTrace(std::string_view transport, int generation, TraceDirection direction,
                      std::span<const std::uint8_t> packet) {
    WriteLine(FormatPacketTrace(transport, generation, direction, packet));
}

std::string FormatTransferFailure(std::string_view transport, int generation, TraceDirection direction,
                                  TransferOutcome outcome) {
    return LineStart(transport, generation, direction) + TransferOutcomeName(outcome);
}

void TraceFailure(std::string_view transport, int generation, TraceDirection direction, TransferOutcome outcome) {
    if (PacketTraceEnabled()) WriteLine(FormatTransferFailure(transport, generation, direction, outcome));
}

}  // namespace zel
