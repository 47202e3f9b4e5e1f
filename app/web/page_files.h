#pragma once
// One file the browser window's server hands out: the page, its style sheet, its script, the
// icon. The server keeps only views: the bytes (usually compiled into the program) and the texts
// must outlive the server.

#include <string_view>

namespace zel::web {

struct PageFile {
    std::string_view path;         // the exact path it is served at, e.g. "/", "/1008", "/icon.png"
    std::string_view contentType;  // sent as Content-Type, e.g. "text/css; charset=utf-8"
    std::string_view bytes;        // the whole file, any bytes (NULs included)
};

}  // namespace zel::web
