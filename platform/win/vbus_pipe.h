#pragma once
// The virtual bus's carrier on Windows: every device interface is a message-mode named pipe, open
// to its user alone, whose name the endpoint file in the bus folder holds (one line). Messages are
// the same as on Linux: the greeting, then one transfer per message.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zel::platform::win {

inline constexpr std::wstring_view kPipePrefix = L"\\\\.\\pipe\\";
// What a pipe message may carry at most: the largest packet plus a report-ID byte.
inline constexpr std::size_t kPipeMessageCapacity = 1025;

// A fresh pipe name for the endpoint `endpointFileName` of process `processId`.
std::wstring VbusPipeName(std::string_view endpointFileName, DWORD processId);

// Reads an endpoint file's pipe name: false with a clear reason unless it is one line naming a
// local pipe.
bool ParseVbusPipeName(std::string_view fileText, std::wstring& pipeName, std::string& error);

}  // namespace zel::platform::win
