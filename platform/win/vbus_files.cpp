// Files of the virtual bus folder on Windows: a device's endpoint is a small file that names the
// device's pipe.

#include "platform/vbus_files.h"

#include <windows.h>

#include "platform/win/wide_text.h"

namespace zel::platform {

// File operations for the virtual bus folder: reading a small regular file, listing a folder,
// telling endpoint files apart, and joining or splitting paths. Links are not followed, and reads
// and endpoint tests refuse them.
bool ReadRegularFileUpTo(const std::string& path, std::size_t limit, std::string& text, std::string& error) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, so the attribute test below sees it and
    // refuses it. FILE_SHARE_DELETE lets the file be removed while it is being read.
    HANDLE file = ::CreateFileW(win::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = win::SystemError("cannot open " + path);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        ::CloseHandle(file);
        error = path + " is not a regular file";
        return false;
    }
    // Reads until limit bytes, a zero-byte read at end of file, or a failed read. A limit of 512
    // on a 100-byte file gives 100 bytes, and a longer file is cut to its first 512.
    text.assign(limit, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        DWORD got = 0;
        if (!::ReadFile(file, text.data() + filled, static_cast<DWORD>(text.size() - filled), &got, nullptr) ||
            got == 0) {
            break;
        }
        filled += got;
    }
    ::CloseHandle(file);
    text.resize(filled);
    return true;
}

bool ListFolder(const std::string& dir, std::vector<std::string>& names, std::string& error) {
    WIN32_FIND_DATAW found{};
    // names is appended to, not cleared, and every entry the search returns is added unfiltered.
    HANDLE search = ::FindFirstFileW(win::Wide(dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // A search that finds nothing is success, with nothing added.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
        error = win::SystemError("cannot list");
        return false;
    }
    do {
        names.push_back(win::Narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return true;
}

bool IsVbusEndpoint(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::string JoinPath(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

std::string FileNameOf(const std::string& path) {
    // Either separator counts: "a\b/c" gives "c", and a path with neither is returned whole.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace zel::platform
