#pragma once
// The secrets that admit the user's own browser and nobody else's page: the access token carried
// by the first address, and the session secret of the cookie that stands for it afterwards.
// Both are 128 bits from the system's random source, written as 32 lowercase hex digits.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zel::web {

inline constexpr std::size_t kSecretHexDigits = 32;  // 128 bits

// A fresh secret; nothing, with the reason in `error`, when the system's random source fails.
std::optional<std::string> MakeSecret(std::string& error);

// Whether `text` has the form of a secret: exactly kSecretHexDigits lowercase hex digits.
bool IsSecretForm(std::string_view text);

}  // namespace zel::web
