/*
 * Writes bytes to a file, replacing any earlier content, and treats a short write as failure.
 */
#include "platform/private_file.h"

#include <windows.h>

#include "platform/win/wide_text.h"

namespace zel::platform {

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
    // The folder admits its user alone (platform/private_dir.h): a new file inherits that.
    HANDLE file = ::CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // Share mode 0 keeps any other opener out until the handle is closed.
    if (file == INVALID_HANDLE_VALUE) {
        error = win::SystemError(path);
        return false;
    }
    // A write that moves fewer bytes than asked, say 10 of 12, counts as failure.
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    if (!ok) error = win::SystemError(path);
    ::CloseHandle(file);
    return ok;
}

}  // namespace zel::platform
