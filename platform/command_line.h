#pragma once
// The program's command line as the system gives it, each word in UTF-8: on Windows from the wide
// command line (main's argv is in the system's code page there, which cannot hold every name);
// elsewhere argv as it is.

#include <string>
#include <vector>

namespace zel::platform {

// The words after the program's name.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace zel::platform
