#pragma once
// Text that reaches JavaScript evaluation travels as a JSON string literal, always.

#include <string>
#include <string_view>

namespace zel {

// A JSON string literal (quotes included) holding exactly `text`. Besides the JSON escapes it
// escapes "<", ">" and "&" and the line separators U+2028/U+2029, so the literal is also safe
// inside an HTML script element and in every JavaScript engine. Invalid UTF-8 bytes become U+FFFD.
std::string JsonQuote(std::string_view text);

}  // namespace zel
