/*
 * Gives the current calendar time broken down in the local time zone.
 */
#include "platform/local_time.h"

namespace zel::platform {

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_s(&local, &now);
    return local;
}

}  // namespace zel::platform
