#include "ice/adapter_error_text.h"

#include <array>
#include <cstdio>

namespace zel {
namespace {

constexpr std::array<const char*, 15> kErrorTexts{
    "OK",
    "Open USB error",
    "Read USB error",
    "Write USB error",
    "Get register data error",
    "Set register data error",
    "Wait core register access timeout",
    "Wait mcu stop error",
    "Wait mcu reset timeout",
    "Write flash data error",
    "Read flash data error",
    "Flash page erase error",
    "Flash chip erase error",
    "Call un-implemented function",
    "Access invalid flash address or data",
};

constexpr std::size_t kMaxMessageLength = 127;

}  // namespace

std::string AdapterErrorMessage(std::uint32_t code) {
    char text[kMaxMessageLength + 1];
    if (code < kErrorTexts.size()) {
        std::snprintf(text, sizeof text, "ICE: Cmd error - %s.", kErrorTexts[code]);
    } else {
        std::snprintf(text, sizeof text, "ICE: Cmd error - %d.", static_cast<std::int32_t>(code));
    }
    return text;
}

}  // namespace zel
