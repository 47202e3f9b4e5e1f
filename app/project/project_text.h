#pragma once
// A project file's bytes as the text the page's loader gets, decoded as the page decodes a chosen
// file (the browser's UTF-8 decoder): a leading byte-order mark is dropped, and each stretch of
// bytes that is not valid UTF-8 (its longest valid beginning, else one byte) becomes U+FFFD.

#include <string>
#include <string_view>

namespace zel {

std::string ProjectText(std::string_view bytes);

}  // namespace zel
