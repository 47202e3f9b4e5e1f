#include "platform/win/object_names.h"

#include <cstdlib>

#include "platform/object_namespace.h"
#include "platform/win/wide_text.h"

namespace zel::platform::win {

std::wstring KernelObjectName(std::string_view name) {
    const char* privateSpace = std::getenv(kObjectsDirVariable);
    if (privateSpace == nullptr || privateSpace[0] == '\0') return Wide(name);
    // A backslash would name a namespace of the system's; anything but letters and digits goes.
    std::string prefix = "zel-test-";
    for (const char* c = privateSpace; *c != '\0'; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        prefix += plain ? *c : '_';
    }
    return Wide(prefix + "-" + std::string(name));
}

}  // namespace zel::platform::win
