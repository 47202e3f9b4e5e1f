/*
 * Gives the program's folder by cutting its path at the last separator: "/zel" keeps "/", a bare
 * name gives ".".
 */
#include "platform/program_path.h"

namespace zel::platform {

std::string ProgramDir() {
    const std::string path = ProgramPath();
    const std::size_t slash = path.find_last_of(
#ifdef _WIN32
        "\\/"
#else
        "/"
#endif
    );
    if (slash == std::string::npos) return ".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

}  // namespace zel::platform
