/*
 * Writes bytes to a file that only this user may read or write, replacing its earlier content;
 * O_NOFOLLOW makes a symbolic link at the path fail the open.
 */
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zel::platform {

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // An older file of that name may have had other rights.
    bool written = ::fchmod(file, 0600) == 0;
    // Loops over short writes and EINTR; a write that returns zero ends the loop as a failure.
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(file, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) done += static_cast<std::size_t>(count);
    }
    if (!written) error = path + ": " + std::strerror(errno);
    ::close(file);
    return written;
}

}  // namespace zel::platform
