#pragma once
// Where the running program lives: its own file as the system knows it, and that file's folder.

#include <string>

namespace zel::platform {

// The program's own file ("zel-segview" when the system cannot tell).
std::string ProgramPath();

// The folder holding the program ("." when the system cannot tell).
std::string ProgramDir();

}  // namespace zel::platform
