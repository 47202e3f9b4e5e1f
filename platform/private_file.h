#pragma once
// A small file only its user may read, in one of the user's private folders
// (platform/private_dir.h): a secret handed to another program of the same user without a command
// line that every user can read.

#include <string>
#include <string_view>

namespace zel::platform {

// Writes `bytes` to `path` (replacing it), readable and writable by the user alone; never follows
// a link at `path`. False with the reason in `error`.
bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace zel::platform
