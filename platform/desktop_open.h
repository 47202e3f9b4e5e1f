#pragma once
// Opening an address with the desktop's own handler (the user's web browser for a web page or a
// local HTML file): GIO's default handler on Linux, the shell's "open" on Windows. No command
// shell is ever involved in starting the handler.

#include <string>

namespace zel::platform {

// Asks the desktop to open `address`; false with the reason in `error` when it could not.
bool OpenWithDesktop(const std::string& address, std::string& error);

// Opens the local HTML file `path` as a program's window: on Windows in an app window of Microsoft
// Edge (found where the system registers it; every Windows 10 and 11 has it), else with the
// program the system opens HTML files with; on Linux with the desktop's handler of its address.
bool OpenPageFileAsWindow(const std::string& path, std::string& error);

}  // namespace zel::platform
