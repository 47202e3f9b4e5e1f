#pragma once
// Where named objects live and what their files are called.
//
// All named objects of one user share one folder, the user's object namespace:
// "/tmp/zel-objects-<uid>", chosen from the user id alone so that every process of the user meets
// there (private_dir.h says why there), or the folder named by $ZEL_OBJECTS_DIR when that is set
// (tests use it for a private namespace). The folder is created with mode 0700; a folder that is
// not a real folder, belongs to another user or is open to group or others is refused and never
// used. A process that uses the user's folder holds it against temporary-file cleaners.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/private_dir.h"

namespace zel::platform {

inline constexpr const char* kObjectsDirVariable = "ZEL_OBJECTS_DIR";

enum class ObjectKind : std::uint32_t { Mutex = 1, SharedMemory = 2 };

// The namespace folder by the rule above, neither checked nor created. False with a clear reason
// for a $ZEL_OBJECTS_DIR that is not an absolute path.
bool ObjectsFolderPath(std::string& folder, std::string& error);

// The namespace folder, created when missing and checked. Fit, or why not with a clear reason in
// `error` that names the folder (a $ZEL_OBJECTS_DIR that is not an absolute path is Unusable).
FolderStatus ObjectsFolder(std::string& folder, std::string& error);

// The file name of an object inside the namespace folder: a prefix for the kind ("mutex." or
// "record."), then the name with every byte other than an ASCII letter, a digit, '-' or '_'
// written as "%XX". Distinct names give distinct files, and no name can give "." or "..", a
// hidden file or a path that reaches outside the folder. False (with `error`) for an empty name
// or one whose file name would be too long for the file system.
bool ObjectFileName(ObjectKind kind, std::string_view name, std::string& fileName, std::string& error);

}  // namespace zel::platform
