#pragma once
// The few file operations the virtual bus listing needs, per system (posix/ or win/): the rest of
// the listing is shared.

#include <cstddef>
#include <string>
#include <vector>

namespace zel::platform {

// Reads a regular file of at most `maxBytes` (links are not followed on Linux). False with a
// clear reason for anything else.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);
// Each system's part of it: the first `limit` bytes (or fewer) of a regular file.
bool ReadRegularFileUpTo(const std::string& path, std::size_t limit, std::string& text, std::string& error);
// The names in a folder (including "." and ".." where the system lists them). False with the
// system's reason.
bool ListFolder(const std::string& dir, std::vector<std::string>& names, std::string& error);
// Whether `path` is a device endpoint: a socket on Linux, the small file naming the device's pipe
// on Windows.
bool IsVbusEndpoint(const std::string& path);
// `dir` and `name` joined with the system's separator.
std::string JoinPath(const std::string& dir, const std::string& name);
// The last part of `path` (after the system's separator).
std::string FileNameOf(const std::string& path);

}  // namespace zel::platform
