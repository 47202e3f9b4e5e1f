/*
 * Builds an adapter lock's base name, e.g. id 0x1A gives ICEGlobalMutex0000001a.
 */
#include "lock/lock_names.h"

#include <cstdio>

namespace zel {

std::string AdapterLockBaseName(std::uint32_t adapterId) {
    char text[32];
    std::snprintf(text, sizeof text, "ICEGlobalMutex%08x", adapterId);
    return text;
}

}  // namespace zel
