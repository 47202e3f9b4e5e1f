#include "usb/packet_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/framing.h"

namespace zel {

bool PacketTraceEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv(kPacketTraceVariable);
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

std::string FormatPacketTrace(std::string_view transport, int generation, TraceDirection direction,
                              std::span<const std::uint8_t> packet) {
    std::span<const std::uint8_t> shown = packet;
    link::Unframed framed;
    if (link::Unframe(generation, packet, framed)) {
        shown = packet.first(link::HeaderSize(generation) + framed.payload.size());
    }
    std::string line = "zel-usb ";
    line += transport;
    line += " gen" + std::to_string(generation);
    line += direction == TraceDirection::Out ? " > " : " < ";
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
    const std::string line = FormatPacketTrace(transport, generation, direction, packet) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace zel
