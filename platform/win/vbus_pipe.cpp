#include "platform/win/vbus_pipe.h"

#include <atomic>

#include "platform/win/wide_text.h"

namespace zel::platform::win {

std::wstring VbusPipeName(std::string_view endpointFileName, DWORD processId) {
    static std::atomic<unsigned> counter{0};
    // The process id and a counter keep a new publication apart from a pipe a dying one still has.
    return std::wstring(kPipePrefix) + L"zel-vbus-" + std::to_wstring(processId) + L"-" +
           std::to_wstring(++counter) + L"-" + Wide(endpointFileName);
}

bool ParseVbusPipeName(std::string_view fileText, std::wstring& pipeName, std::string& error) {
    while (!fileText.empty() && (fileText.back() == '\n' || fileText.back() == '\r')) fileText.remove_suffix(1);
    const std::wstring name = Wide(fileText);
    if (!name.starts_with(kPipePrefix) || name.size() == kPipePrefix.size() || name.size() > 256 ||
        name.find_first_of(L"\r\n", 0) != std::wstring::npos) {
        error = "not a local pipe name";
        return false;
    }
    pipeName = name;
    return true;
}

}  // namespace zel::platform::win
