/*
 * Lists the interfaces published in a bus folder. ScanVbus first checks the folder with
 * CheckVbusDir, then lists it and keeps each file whose name parses as a bus socket name, is an
 * endpoint, and has a readable description that agrees with that name. ReadVbusDescription finds
 * the description by swapping the socket suffix for the description suffix, so the two files are
 * paired by name alone.
 */
#include "platform/vbus_scan.h"

#include <algorithm>

#include "platform/vbus_files.h"

namespace zel::platform {
namespace {

constexpr std::size_t kMaxDescriptionBytes = 4096;

// Needs a path ending in ".sock", which ReadVbusDescription checks first; for example
// "/d/A-VID_0416&PID_5200&MI_03.sock" becomes "/d/A-VID_0416&PID_5200&MI_03.dev".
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
    if (!ReadSmallFile(path, kMaxDescriptionBytes, text, error)) return false;
    if (!VbusDescription::Parse(text, description, error)) {
        // Parse gives only the reason, so the file's path is put in front of it.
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
    // An unsafe folder is recorded twice: in unsafeFolders and in the general error.
    if (status == FolderStatus::Unsafe) error.unsafeFolders.push_back(why);
    if (status != FolderStatus::Fit) {
        error.Add(why);
        return false;
    }
    // A folder that is not there is an empty bus: true with no entries.
    if (!exists) return true;
    std::vector<std::string> names;
    std::string unreadable;
    if (!ListFolder(dir, names, unreadable)) {
        error.Add("cannot read the virtual USB bus folder " + dir + ": " + unreadable);
        return false;
    }
    for (const std::string& fileName : names) {
        VbusEntry entry;
        // Files that are not sockets by name, including every .dev file, are skipped here.
        if (!VbusDeviceName::Parse(fileName, entry.name)) continue;
        entry.socketPath = JoinPath(dir, fileName);
        if (!IsVbusEndpoint(entry.socketPath)) continue;
        std::string ignored;
        // The reason is dropped: a device that is being published or removed just now is left out
        // without an error.
        if (!ReadVbusDescription(entry.socketPath, entry.description, ignored)) continue;
        if (entry.description.vendorId != entry.name.vendorId ||
            entry.description.productId != entry.name.productId ||
            entry.description.interfaceNumber != entry.name.interfaceNumber) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // Sorted so that the result does not depend on the order in which the folder is listed.
    std::sort(entries.begin(), entries.end(),
              [](const VbusEntry& a, const VbusEntry& b) { return a.socketPath < b.socketPath; });
    return true;
}

}  // namespace zel::platform
