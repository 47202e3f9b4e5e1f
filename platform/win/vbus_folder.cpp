// The virtual bus folder on Windows.

#include <windows.h>

#include "platform/vbus_layout.h"
#include "platform/win/wide_text.h"

namespace zel::platform {

FolderStatus CheckVbusDir(const std::string& dir, bool& exists, std::string& error) {
    exists = false;
    if (::GetFileAttributesW(win::Wide(dir).c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return FolderStatus::Fit;
        error = win::SystemError("cannot examine the virtual USB bus folder " + dir, code);
        return FolderStatus::Unusable;
    }
    exists = true;
    // The folder exists, so this only checks it (a link, a foreign or an open folder is refused).
    const FolderStatus status = CheckPrivateDir(dir, error);
    if (status != FolderStatus::Fit) error = "the virtual USB bus: " + error;
    return status;
}

}  // namespace zel::platform
