#include "platform/desktop_open.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "platform/win/wide_text.h"

namespace zel::platform {

bool OpenWithDesktop(const std::string& address, std::string& error) {
    const std::wstring wide = win::Wide(address);
    // ShellExecuteW answers a number above 32 on success (its result is an HINSTANCE only by name).
    const auto result = reinterpret_cast<std::intptr_t>(
        ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    error = win::SystemError("opening " + address, ::GetLastError());
    return false;
}

}  // namespace zel::platform
