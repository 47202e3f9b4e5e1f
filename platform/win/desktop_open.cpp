#include "platform/desktop_open.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <vector>

#include "platform/file_uri.h"
#include "platform/win/wide_text.h"

namespace zel::platform {
namespace {

// Microsoft Edge's program, as the system registers it (App Paths, the user's own first); empty
// when it is not there.
std::wstring EdgeProgram() {
    constexpr const wchar_t* kKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        wchar_t value[MAX_PATH * 2] = {};
        DWORD size = sizeof value;
        if (::RegGetValueW(root, kKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) continue;
        if (::GetFileAttributesW(value) != INVALID_FILE_ATTRIBUTES) return value;
    }
    return {};
}

// Starts Edge with the address as an app window of its own; false when it cannot be started.
bool OpenInEdge(const std::wstring& edge, const std::wstring& address) {
    std::wstring command = L"\"" + edge + L"\" --app=\"" + address + L"\"";
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(edge.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace

bool OpenWithDesktop(const std::string& address, std::string& error) {
    const std::wstring wide = win::Wide(address);
    // ShellExecuteW answers a number above 32 on success (its result is an HINSTANCE only by name).
    const auto result = reinterpret_cast<std::intptr_t>(
        ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    error = win::SystemError("opening " + address, ::GetLastError());
    return false;
}

bool OpenPageFileAsWindow(const std::string& path, std::string& error) {
    const std::wstring edge = EdgeProgram();
    if (!edge.empty() && OpenInEdge(edge, win::Wide(FileUri(path)))) return true;
    // The file itself rather than its address: the system opens it with the HTML files' program.
    return OpenWithDesktop(path, error);
}

}  // namespace zel::platform
