/*
 * Finds a base folder for a user's runtime files and makes sure a given folder is a private folder
 * of the effective user, creating it when missing.
 */
#include "platform/private_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zel::platform {

std::string UserRuntimeBase() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute value is taken; an unset, empty or relative XDG_RUNTIME_DIR falls back to
    // "/tmp".
    if (runtime != nullptr && runtime[0] == '/') return runtime;
    return "/tmp";
}

bool EnsurePrivateDir(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no folder given";
        return false;
    }
    // EEXIST lets an existing path through to the checks below, so creating and checking are one
    // step. The parent must already exist.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create folder " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat, so a link, even one to a fit folder, is refused as not a folder.
    if (::lstat(path.c_str(), &info) != 0) {
        error = "cannot examine folder " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "refusing " + path + ": it is not a folder";
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = "refusing folder " + path + ": it belongs to another user";
        return false;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "refusing folder " + path + ": it is open to other users (mode must be 0700)";
        return false;
    }
    return true;
}

}  // namespace zel::platform
