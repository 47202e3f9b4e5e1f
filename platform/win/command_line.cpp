/*
 * Gets the program's arguments from the system's wide command line, narrowed with win::Narrow;
 * argc and argv are ignored.
 */
#include "platform/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win/wide_text.h"

namespace zel::platform {

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
    std::vector<std::string> words;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return words;
    // Index 1 skips the program's own name; if the line cannot be split, the list is empty.
    for (int i = 1; i < count; ++i) words.push_back(win::Narrow(wide[i]));
    ::LocalFree(wide);
    return words;
}

}  // namespace zel::platform
