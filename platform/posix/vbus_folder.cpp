// The virtual bus folder and its socket paths on Linux.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "platform/vbus_layout.h"

namespace zel::platform {

FolderStatus CheckVbusDir(const std::string& dir, bool& exists, std::string& error) {
    exists = false;
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        if (errno == ENOENT) return FolderStatus::Fit;
        error = "cannot examine the virtual USB bus folder " + dir + ": " + std::strerror(errno);
        return FolderStatus::Unusable;
    }
    exists = true;
    // The folder exists, so this only checks it (a link, a foreign or an open folder is refused).
    const FolderStatus status = CheckPrivateDir(dir, error);
    if (status != FolderStatus::Fit) error = "the virtual USB bus: " + error;
    return status;
}

bool FitsUnixSocketPath(const std::string& path) {
    return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path);
}

}  // namespace zel::platform
