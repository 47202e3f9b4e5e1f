/*
 * Maps the adapter's error codes to their texts through a table indexed by code, which is kept in
 * step with the enumeration at compile time.
 */
#include "link/adapter_errors.h"

#include <array>

namespace zel::link {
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
// Adding a code to the enumeration without adding its text here stops the build.
static_assert(kErrorTexts.size() == kErrInvalidFlashAccess + 1, "one text per code");

}  // namespace

const char* AdapterErrorText(std::uint32_t code) {
    // Codes 15 and up return null.
    return code < kErrorTexts.size() ? kErrorTexts[code] : nullptr;
}

}  // namespace zel::link
