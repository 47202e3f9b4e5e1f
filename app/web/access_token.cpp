/*
 * Makes secrets by turning kSecretHexDigits / 2 random bytes into lowercase hex, two digits per
 * byte with the high half first, and checks text for exactly that form.
 */
#include "app/web/access_token.h"

#include <array>
#include <span>

#include "platform/random_bytes.h"

namespace zel::web {

std::optional<std::string> MakeSecret(std::string& error) {
    std::array<unsigned char, kSecretHexDigits / 2> bytes{};
    if (!platform::FillRandomBytes(std::span(bytes), error)) return std::nullopt;
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(kSecretHexDigits);
    for (const unsigned char byte : bytes) {
        // E.g. byte 0x3c gives "3" from 0x3c >> 4, then "c" from 0x3c & 0x0F.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0Fu];
    }
    return text;
}

bool IsSecretForm(std::string_view text) {
    if (text.size() != kSecretHexDigits) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace zel::web
