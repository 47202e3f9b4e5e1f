/*
 * Turns a mirror frame into the fixed bridge texts: hex words of the display buffer, the chip word
 * with a 0x prefix, and the connLost marker, all built by one nibble-by-nibble hex writer.
 */
#include "mirror/register_text.h"

#include "link/byte_order.h"

namespace zel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex32(std::string& out, std::uint32_t value) {
    // Walks the nibbles from the top one down, so 0x00AB12CD gives 00AB12CD with its leading zeros
    // kept.
    for (int shift = 28; shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(value >> shift) & 0xFu]);
    }
}

}  // namespace

std::string FormatDisplayWord(std::span<const std::uint8_t, kDisplayBufferSize> buffer, std::size_t index) {
    std::string text;
    AppendHex32(text, link::LoadU32(buffer, 4 * index));
    return text;
}

std::string FormatRegisterValue(std::span<const std::uint8_t, kDisplayBufferSize> buffer) {
    std::string text;
    text.reserve(kRegisterValueTextLength);
    for (std::size_t i = 0; i < buffer.size(); i += 4) {
        AppendHex32(text, link::LoadU32(buffer, i));
        text.push_back(',');
    }
    return text;
}

std::string FormatPIDValue(std::uint32_t chipId) {
    std::string text = "0x";
    AppendHex32(text, chipId);
    return text;
}

BridgeTexts BridgeTextsOf(const MirrorFrame& frame) {
    BridgeTexts texts;
    // Only a lost link writes disconnect; a frame without a chip word or display leaves that text
    // empty.
    texts.connLost = frame.link == LinkState::Lost ? std::string(kTextDisconnect) : std::string();
    if (frame.chipId) texts.pidValue = FormatPIDValue(*frame.chipId);
    if (frame.display) texts.registerValue = FormatRegisterValue(*frame.display);
    return texts;
}

}  // namespace zel
