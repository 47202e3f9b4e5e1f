#pragma once
// Names of the shared system objects: a base text followed by a fixed suffix, one for mutexes
// and one for shared-memory records, cut to 127 characters. The names are shared with the
// maker's other ICE and ICP tools and must not change.

#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

inline constexpr std::string_view kMutexNameSuffix = "-5004780a-b256-43f3-88f5-1c1a798e40b3";
inline constexpr std::string_view kMappingNameSuffix = "-12d3688b-44c0-412a-85dd-5ebcfea9f503";

// A name holds at most 127 characters (128 with the terminator of the other tools' buffers).
inline constexpr std::size_t kMaxObjectNameLength = 127;

// `base` followed by `suffix`, cut to its first 127 characters (UTF-8 code points; a cut never
// splits a character).
std::string MakeObjectName(std::string_view base, std::string_view suffix);

}  // namespace zel
