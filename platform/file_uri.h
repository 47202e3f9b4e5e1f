#pragma once
// A file's path as a file: address a browser or the desktop opens: "file://" and the absolute
// path, its bytes percent-encoded except letters, digits and "-._~!$&'()*+,;=:@/" (so a blank or
// a "#" in a folder's name cannot change what the address means). Windows paths become
// "file:///C:/folder/name".

#include <string>
#include <string_view>

namespace zel::platform {

// `text` with every byte percent-encoded but letters, digits, "-._~" and those in `alsoKept`.
std::string PercentEncode(std::string_view text, std::string_view alsoKept);

std::string FileUri(std::string_view path);

}  // namespace zel::platform
