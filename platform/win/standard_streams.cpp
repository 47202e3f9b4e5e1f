#include "platform/standard_streams.h"

namespace zel::platform {

// A closed standard stream on Windows is a missing handle: no file opened later can take its
// place, so a write meant for it fails and lands nowhere.
void EnsureStandardStreams() {}

}  // namespace zel::platform
