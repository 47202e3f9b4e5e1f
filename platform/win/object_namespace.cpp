// On Windows the named objects are kernel objects of the logon session: no folder holds them.

#include "platform/object_namespace.h"

#include <cstdlib>

namespace zel::platform {

bool ObjectsFolderPath(std::string& folder, std::string& /*error*/) {
    const char* chosen = std::getenv(kObjectsDirVariable);
    folder = chosen != nullptr && chosen[0] != '\0' ? std::string("private namespace ") + chosen
                                                    : std::string("the logon session's object namespace");
    return true;
}

FolderStatus ObjectsFolder(std::string& folder, std::string& error) {
    ObjectsFolderPath(folder, error);
    return FolderStatus::Fit;
}

}  // namespace zel::platform
