/*
 * Opens an address with the desktop's registered default handler through GIO; a page file is
 * opened the same way once its path is turned into a file URI.
 */
#include "platform/desktop_open.h"

#include <gio/gio.h>

#include "platform/file_uri.h"

namespace zel::platform {

bool OpenWithDesktop(const std::string& address, std::string& error) {
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &failure)) return true;
    error = failure != nullptr ? failure->message : "the desktop has no handler for it";
    if (failure != nullptr) g_error_free(failure);
    return false;
}

bool OpenPageFileAsWindow(const std::string& path, std::string& error) { return OpenWithDesktop(FileUri(path), error); }

}  // namespace zel::platform
