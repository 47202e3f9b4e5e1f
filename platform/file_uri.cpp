/*
 * Builds file: addresses by percent-encoding a path one byte at a time; on Windows the separators
 * are first turned into forward slashes.
 */
#include "platform/file_uri.h"

namespace zel::platform {

std::string PercentEncode(std::string_view text, std::string_view alsoKept) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char raw : text) {
        // Unsigned so that bytes above 0x7F index kHex correctly: byte 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(raw);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::string_view("-._~").find(raw) != std::string_view::npos ||
                          alsoKept.find(raw) != std::string_view::npos;
        // A NUL byte is always written as %00, even when alsoKept lists it.
        if (kept && c != 0) {
            encoded += raw;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

std::string FileUri(std::string_view path) {
    std::string uri = "file://";
#ifdef _WIN32
    // "C:\folder" is "file:///C:/folder": the system's separators become the address's.
    std::string slashed(path);
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    if (slashed.size() >= 2 && slashed[1] == ':') uri += '/';
    path = slashed;
#endif
    return uri + PercentEncode(path, "!$&'()*+,;=:@/");
}

}  // namespace zel::platform
