#pragma once
// The page's files as the build put them inside the program (cmake/embed_files.cmake).

#include <cstddef>
#include <string_view>

namespace zel {

struct EmbeddedFile {
    std::string_view name;
    std::string_view bytes;
};

extern const EmbeddedFile kEmbeddedPageFiles[];
extern const std::size_t kEmbeddedPageFileCount;

}  // namespace zel
