/*
 * Holds the file chooser rules as plain string work: the start folder, whether a name means PNG,
 * and swapping a name's extension. Folders are checked through the caller's isFolder, so the rules
 * need no file system of their own. Both extension helpers use ExtensionAt, so they agree on where
 * an extension begins.
 */
#include "app/project/file_places.h"

#include <algorithm>
#include <cctype>

namespace zel {

std::string StartFolder(std::string_view projectPath, const std::vector<std::string>& fallbacks,
                        const std::function<bool(const std::string&)>& isFolder) {
    const std::size_t slash = projectPath.rfind('/');
    if (slash != std::string_view::npos) {
        // A slash at position 0 means the file sits in the root, so "/a.zlp" gives "/" rather than
        // an empty folder.
        const std::string folder(projectPath.substr(0, slash == 0 ? 1 : slash));
        if (isFolder(folder)) return folder;
    }
    for (const std::string& fallback : fallbacks) {
        // Empty fallbacks are skipped, so isFolder is never asked about an unset folder.
        if (!fallback.empty() && isFolder(fallback)) return fallback;
    }
    return {};
}

namespace {

// Where the last extension of the file's name begins (its dot), or npos.
std::size_t ExtensionAt(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    // A dot that begins the name is part of the name, so ".svg" and "dir/.svg" have no extension.
    // WithExtension then appends to them: ".svg" becomes ".svg.png".
    if (dot == std::string_view::npos || dot == 0 || (slash != std::string_view::npos && dot <= slash + 1)) {
        return std::string_view::npos;
    }
    return dot;
}

}  // namespace

bool IsPngName(std::string_view fileName) {
    const std::size_t dot = ExtensionAt(fileName);
    if (dot == std::string_view::npos) return false;
    std::string extension(fileName.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png";
}

std::string WithExtension(std::string_view fileName, std::string_view extension) {
    const std::size_t dot = ExtensionAt(fileName);
    // "clock.svg" with ".png" gives "clock.png", and "clock" gives "clock.png" too.
    std::string name(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
    return name + std::string(extension);
}

}  // namespace zel
