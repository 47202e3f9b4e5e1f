#pragma once
// Per-user private folders: the named objects and the virtual USB bus live in folders that only
// their user can reach.

#include <string>

namespace zel::platform {

// The user's runtime folder: $XDG_RUNTIME_DIR when it is set and absolute, else "/tmp".
std::string UserRuntimeBase();

// Makes sure `path` is a private folder of the calling user: creates it with mode 0700 when it
// does not exist (the parent must exist), then checks that it is a real folder (not a link),
// owned by the user and closed to group and others. Returns true when it is fit to use; else
// false with a clear reason in `error` (the folder is then never used, and never "repaired").
bool EnsurePrivateDir(const std::string& path, std::string& error);

}  // namespace zel::platform
