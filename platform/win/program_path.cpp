#include "platform/program_path.h"

#include <windows.h>

#include <vector>

#include "platform/win/wide_text.h"

namespace zel::platform {

std::string ProgramPath() {
    // GetModuleFileNameW cuts a long name and says so only by filling the buffer: grown until it fits.
    for (DWORD size = 260; size <= 32768; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) break;
        if (length < size) return win::Narrow(std::wstring_view(buffer.data(), length));
    }
    return "zel-segview.exe";
}

}  // namespace zel::platform
