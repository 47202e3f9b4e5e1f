#pragma once
// Where the running program lives.

#include <string>

namespace zel {

// The program's own file, as the kernel knows it ("zel-segview" when it cannot be read).
std::string ProgramPath();

// The folder holding the program ("." when it cannot be read).
std::string ProgramDir();

}  // namespace zel
