/*
 * Turns a device interface path into a name that every process opening the same interface derives
 * identically.
 */
#include "usb/usb_cmd_share.h"

namespace zel {

std::string CommandAreaBaseName(std::string_view devicePath) {
    std::string base;
    base.reserve(devicePath.size());
    for (const char c : devicePath) {
        // For example, 'é' is 0xC3 0xA9: the lead byte fails the letter-or-digit test and becomes
        // one '_', and the continuation byte is skipped.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) continue;  // rest of a character already replaced
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        base += plain ? c : '_';
    }
    return base;
}

}  // namespace zel
