#pragma once
// Text between our UTF-8 strings and the system's UTF-16 calls, and the system's error texts.

#include <windows.h>

#include <string>
#include <string_view>

namespace zel::platform::win {

std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// "<what>: <the system's text for code> (error <code>)".
std::string SystemError(std::string_view what, DWORD code = ::GetLastError());

}  // namespace zel::platform::win
