/*
 * Formats an adapter error code into a bounded message; snprintf truncates to 127 characters.
 */
#include "ice/adapter_error_text.h"

#include <cstdio>

#include "link/adapter_errors.h"

namespace zel {
namespace {

constexpr std::size_t kMaxMessageLength = 127;

}  // namespace

std::string AdapterErrorMessage(std::uint32_t code) {
    char text[kMaxMessageLength + 1];
    if (const char* known = link::AdapterErrorText(code)) {
        std::snprintf(text, sizeof text, "ICE: Cmd error - %s.", known);
    } else {
        // An unknown code prints as signed, so 0xFFFFFFFF reads -1.
        std::snprintf(text, sizeof text, "ICE: Cmd error - %d.", static_cast<std::int32_t>(code));
    }
    return text;
}

}  // namespace zel
