/*
 * Reads USB facts out of device interface paths: the interface number, the vendor and product ids,
 * the bulk kind from the path's ending, and the bulk driver's pipe path for each direction.
 */
#include "platform/device_interface_path.h"

#include <algorithm>
#include <cctype>

namespace zel::platform {
namespace {

// Accepts only letters of the given case, so HexAfter can demand lower-case or upper-case digits.
int HexValue(char c, bool upper) {
    if (c >= '0' && c <= '9') return c - '0';
    const char first = upper ? 'A' : 'a';
    return c >= first && c <= first + 5 ? c - first + 10 : -1;
}

// The value of the `digits` hex digits behind the first `tag` that has them; -1 when none has.
long HexAfter(std::string_view text, std::string_view tag, std::size_t digits, bool upper) {
    // A tag whose digits do not parse is skipped and the next occurrence is tried; in
    // "mi_zz&mi_01" the result is 1.
    for (std::size_t at = text.find(tag); at != std::string_view::npos; at = text.find(tag, at + 1)) {
        const std::size_t start = at + tag.size();
        if (text.size() - start < digits) return -1;
        long value = 0;
        std::size_t i = 0;
        for (; i < digits; ++i) {
            const int digit = HexValue(text[start + i], upper);
            if (digit < 0) break;
            value = value * 16 + digit;
        }
        if (i == digits) return value;
    }
    return -1;
}

std::string UpperCopy(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

}  // namespace

int InterfaceNumberInPath(std::string_view path) {
    const long lower = HexAfter(path, "mi_", 2, false);
    // Tries lower-case digits after mi_ first, then upper-case ones after MI_; the result is -1
    // when neither matches.
    return static_cast<int>(lower >= 0 ? lower : HexAfter(path, "MI_", 2, true));
}

bool UsbIdsInPath(std::string_view path, std::uint16_t& vendorId, std::uint16_t& productId) {
    // The path is upper-cased first, so vid_1a2b matches as VID_1A2B.
    const std::string upper = UpperCopy(path);
    const long vendor = HexAfter(upper, "VID_", 4, true);
    const long product = HexAfter(upper, "PID_", 4, true);
    if (vendor < 0 || product < 0) return false;
    vendorId = static_cast<std::uint16_t>(vendor);
    productId = static_cast<std::uint16_t>(product);
    return true;
}

bool BulkKindOfPath(std::string_view path, BulkKind& kind) {
    const std::string upper = UpperCopy(path);
    // The upper-cased path is compared, so a lower-case ending in the path still matches.
    if (upper.ends_with(kWinUsbInterfaceClass)) {
        kind = BulkKind::WinUsb;
        return true;
    }
    if (upper.ends_with(kBulkDriverInterfaceClass)) {
        kind = BulkKind::BulkDriver;
        return true;
    }
    return false;
}

std::string BulkDriverPipePath(std::string_view devicePath, bool forReading) {
    // Reading and writing use separate pipe paths under the same device path.
    return std::string(devicePath) + (forReading ? "\\PIPE00" : "\\PIPE01");
}

}  // namespace zel::platform
