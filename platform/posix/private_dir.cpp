/*
 * Supplies per-user private folders: UserMeetingFolder builds a path under /tmp holding the
 * effective user id, CheckPrivateDir creates the folder when needed and accepts only a real
 * directory of this user with no group or other rights, and FolderHold keeps a shared flock
 * through an open descriptor.
 */
#include "platform/private_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/descriptors.h"

namespace zel::platform {

std::string UserMeetingFolder(std::string_view purpose) {
    // Example: purpose "objects" for user id 1000 gives /tmp/zel-objects-1000.
    return "/tmp/zel-" + std::string(purpose) + "-" + std::to_string(::geteuid());
}

FolderStatus CheckPrivateDir(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no folder given";
        return FolderStatus::Unusable;
    }
    // EEXIST is accepted: an existing folder is judged by the checks below, since mkdir's mode
    // applies only to a folder it creates.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create folder " + path + ": " + std::strerror(errno);
        return FolderStatus::Unusable;
    }
    struct stat info {};
    // lstat, not stat, so a symbolic link is seen as itself rather than followed.
    if (::lstat(path.c_str(), &info) != 0) {
        error = "cannot examine folder " + path + ": " + std::strerror(errno);
        return FolderStatus::Unusable;
    }
    if (S_ISLNK(info.st_mode)) {
        // Whoever can change the link decides where the objects or devices are found.
        error = "refusing " + path + ": it is a symbolic link, not a folder";
        return FolderStatus::Unsafe;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "refusing " + path + ": it is not a folder";
        return FolderStatus::Unsafe;
    }
    if (info.st_uid != ::geteuid()) {
        error = "refusing folder " + path + ": it belongs to another user";
        return FolderStatus::Unsafe;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "refusing folder " + path + ": it is open to other users (mode must be 0700)";
        return FolderStatus::Unsafe;
    }
    return FolderStatus::Fit;
}

bool FolderHold::Take(const std::string& path, std::string& error) {
    // Any earlier hold is dropped first, so one FolderHold holds at most one folder.
    Release();
    const int fd = AboveStandardStreams(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd < 0) {
        error = "cannot open folder " + path + ": " + std::strerror(errno);
        return false;
    }
    int rc = 0;
    do {
        // flock is retried when a signal interrupts the wait.
        rc = ::flock(fd, LOCK_SH);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        error = "cannot lock folder " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_hold = fd;
    return true;
}

void FolderHold::Release() {
    if (Holds()) ::close(static_cast<int>(m_hold));  // closing the last descriptor lets go of the lock
    m_hold = kNotHeld;
}

}  // namespace zel::platform
