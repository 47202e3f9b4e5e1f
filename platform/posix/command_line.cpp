/*
 * Returns the arguments after the program name; a null entry becomes an empty string.
 */
#include "platform/command_line.h"

namespace zel::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return words;
}

}  // namespace zel::platform
