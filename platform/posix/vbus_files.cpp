// Files of the virtual bus folder on Linux: the endpoints are the devices' sockets.

#include "platform/vbus_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace zel::platform {

// Opens without following a link at `path` and without blocking, so a FIFO cannot hang the open
// before fstat refuses it. `text` gets at most `limit` bytes, and a longer file is cut there. A
// read error after some bytes ends the loop and still returns true with what was read.
bool ReadRegularFileUpTo(const std::string& path, std::size_t limit, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return false;
    }
    // The buffer is sized to `limit` first and then shrunk to what was read. For example, with
    // limit 4096 and a 100-byte file, one read gives 100 bytes, the next gives 0, and `text` ends
    // at 100.
    text.assign(limit, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(filled);
    return true;
}

// Names are appended to `names` without clearing it, including "." and ".." as readdir returns
// them. A readdir error ends the loop like the end of the folder.
bool ListFolder(const std::string& dir, std::vector<std::string>& names, std::string& error) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
    if (!folder) {
        error = std::strerror(errno);
        return false;
    }
    while (const dirent* item = ::readdir(folder.get())) names.emplace_back(item->d_name);
    return true;
}

// lstat, so a link to a socket is not taken for an endpoint.
bool IsVbusEndpoint(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::string JoinPath(const std::string& dir, const std::string& name) { return dir + "/" + name; }

// For example, "/a/b/c.sock" gives "c.sock", a path with no slash comes back whole, and a trailing
// slash gives "".
std::string FileNameOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace zel::platform
