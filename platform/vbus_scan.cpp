#include "platform/vbus_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace zel::platform {
namespace {

constexpr std::size_t kMaxDescriptionBytes = 4096;

bool ReadSmallFile(const std::string& path, std::string& text, std::string& error) {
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
    text.assign(kMaxDescriptionBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (filled > kMaxDescriptionBytes) {
        error = path + " is too large for a device description";
        return false;
    }
    text.resize(filled);
    return true;
}

std::string DescriptionPathOf(const std::string& socketPath) {
    return socketPath.substr(0, socketPath.size() - kVbusSocketSuffix.size()) +
           std::string(kVbusDescriptionSuffix);
}

}  // namespace

bool ReadVbusDescription(const std::string& socketPath, VbusDescription& description,
                         std::string& error) {
    if (!socketPath.ends_with(kVbusSocketSuffix)) {
        error = "not a virtual bus device path: " + socketPath;
        return false;
    }
    const std::string path = DescriptionPathOf(socketPath);
    std::string text;
    if (!ReadSmallFile(path, text, error)) return false;
    if (!VbusDescription::Parse(text, description, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ScanVbus(const std::string& dir, std::vector<VbusEntry>& entries, ListingError& error) {
    entries.clear();
    bool exists = false;
    std::string why;
    const FolderStatus status = CheckVbusDir(dir, exists, why);
    if (status == FolderStatus::Unsafe) error.unsafeFolders.push_back(why);
    if (status != FolderStatus::Fit) {
        error.Add(why);
        return false;
    }
    if (!exists) return true;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
    if (!folder) {
        error.Add("cannot read the virtual USB bus folder " + dir + ": " + std::strerror(errno));
        return false;
    }
    while (const dirent* item = ::readdir(folder.get())) {
        VbusEntry entry;
        if (!VbusDeviceName::Parse(item->d_name, entry.name)) continue;
        entry.socketPath = dir + "/" + item->d_name;
        struct stat info {};
        if (::lstat(entry.socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        std::string ignored;
        if (!ReadVbusDescription(entry.socketPath, entry.description, ignored)) continue;
        if (entry.description.vendorId != entry.name.vendorId ||
            entry.description.productId != entry.name.productId ||
            entry.description.interfaceNumber != entry.name.interfaceNumber) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const VbusEntry& a, const VbusEntry& b) { return a.socketPath < b.socketPath; });
    return true;
}

}  // namespace zel::platform
