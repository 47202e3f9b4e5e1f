#pragma once
// The names kernel objects get on Windows: the name as given, without a namespace prefix, so the
// objects are the logon session's and the other tools of the adapter family meet the same ones.
// Only a test's private namespace ($ZEL_OBJECTS_DIR set) puts a prefix of its own before every
// name, so that tests running side by side never meet each other's objects.

#include <string>
#include <string_view>

namespace zel::platform::win {

std::wstring KernelObjectName(std::string_view name);

}  // namespace zel::platform::win
