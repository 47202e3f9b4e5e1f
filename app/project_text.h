#pragma once
// A project file's bytes as the text the page's loader gets, decoded as the page decodes a chosen
// file (UTF-8): a leading byte-order mark is dropped and every byte that is not valid UTF-8 (a
// NUL byte too) becomes U+FFFD, so the text can travel to the page as a string argument.

#include <string>
#include <string_view>

namespace zel {

std::string ProjectText(std::string_view bytes);

}  // namespace zel
