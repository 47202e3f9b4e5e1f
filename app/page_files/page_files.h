#pragma once
// The page's files, carried inside the program: the page for the GTK window ("index.html", which
// names its style sheet and script as res: resources), the page for the browser window
// ("browser.html", which names them /1008 and /1009 and talks to the program over a WebSocket),
// "style.css", "main.js", and the program's icon ("zel-segview.png"). Both windows serve them from
// here; a file is made by the page's build (page/build.mjs), never edited.

#include <optional>
#include <string_view>

namespace zel {

// The bytes of file `name`; nothing when the program carries no such file.
std::optional<std::string_view> PageFile(std::string_view name);

// The media type a file is served with, from its name's extension.
std::string_view PageFileType(std::string_view name);

}  // namespace zel
