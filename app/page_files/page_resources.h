#pragma once
// The page's three resources and how res: URIs name them. The view loads
// "res://<program path>/1007"; the page refers to "res:/CSS/#1008" and "res:/JS/#1009".

#include <optional>
#include <string>
#include <string_view>

namespace zel {

inline constexpr unsigned IDR_HTML_PAGE = 1007;
inline constexpr unsigned IDR_CSS_PAGE = 1008;
inline constexpr unsigned IDR_JS_PAGE = 1009;

struct PageResource {
    unsigned id;
    std::string_view file;      // the page file it is (app/page_files/page_files.h)
    std::string_view mimeType;  // what the scheme handler answers with
};

// The resource a res: URI names, or nothing. The id is the fragment ("#1008") when there is
// one, else the last path segment ("/1007"); the type folder, when given, must match the id.
std::optional<PageResource> FindPageResource(std::string_view uri);

// The URI the view navigates to: "res://" + the program's full file name + "/1007".
std::string PageUri(std::string_view programPath);

}  // namespace zel
