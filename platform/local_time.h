#pragma once
// The wall clock's local time of day, for the demo firmware's clock (the system's own call: POSIX
// localtime_r, Windows localtime_s).

#include <ctime>

namespace zel::platform {

std::tm LocalTimeNow();

}  // namespace zel::platform
