#pragma once
// The message for an error the adapter reports (the error bit in a reply, then the code the 0xFC
// error query answers): "ICE: Cmd error - <text>." for codes 0 to 14, "ICE: Cmd error - <code>."
// (signed decimal) for any other code, cut to 127 characters.

#include <cstdint>
#include <string>

namespace zel {

std::string AdapterErrorMessage(std::uint32_t code);

inline constexpr const char* kUnknownCmdErrorMessage = "ICE: Cmd error - unknown.";

}  // namespace zel
