/*
 * Finds the page's embedded files by exact name and chooses a content type from the file
 * extension.
 */
#include "app/page_files/page_files.h"

#include "app/page_files/embedded_files.h"

namespace zel {

std::optional<std::string_view> PageFile(std::string_view name) {
    for (std::size_t i = 0; i < kEmbeddedPageFileCount; ++i) {
        // The name must match exactly, including case, and the first matching entry wins.
        if (kEmbeddedPageFiles[i].name == name) return kEmbeddedPageFiles[i].bytes;
    }
    return std::nullopt;
}

std::string_view PageFileType(std::string_view name) {
    struct Type {
        std::string_view extension;
        std::string_view type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".png", "image/png"},
    };
    for (const Type& type : kTypes) {
        // Only the suffix is compared: "app.min.js" is served as JavaScript, while "LOGO.PNG"
        // falls through to application/octet-stream.
        if (name.ends_with(type.extension)) return type.type;
    }
    return "application/octet-stream";
}

}  // namespace zel
