/*
 * Converts text between the program's UTF-8 strings and the system's UTF-16 calls, and turns a
 * system error code into a one-line message. Each conversion makes two calls: one to measure and
 * one to fill.
 */
#include "platform/win/wide_text.h"

namespace zel::platform::win {

std::wstring Wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // With a null buffer and zero length, the call returns how many UTF-16 units the text needs,
    // so the string is sized exactly before the second call fills it.
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int count = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
    return narrow;
}

std::string SystemError(std::string_view what, DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate `text`, which is why it is released
    // with LocalFree. A code with no system text becomes "unknown error".
    std::string reason = length != 0 ? Narrow(std::wstring_view(text, length)) : std::string("unknown error");
    if (text != nullptr) ::LocalFree(text);
    // System messages end in a line break, which is trimmed so that "(error <code>)" follows on
    // the same line.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return std::string(what) + ": " + reason + " (error " + std::to_string(code) + ")";
}

}  // namespace zel::platform::win
