#include "platform/vbus_files.h"

namespace zel::platform {

bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
    // One byte more than allowed tells a file that is too large.
    if (!ReadRegularFileUpTo(path, maxBytes + 1, text, error)) return false;
    if (text.size() > maxBytes) {
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

}  // namespace zel::platform
