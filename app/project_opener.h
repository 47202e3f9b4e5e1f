#pragma once
// A project named on the command line (`zel-segview PROJECT.zlp`, or a double click on a .zlp
// file in the file manager) is opened through the page's own loader once the page has loaded, so
// the file meets every check of "Load project". The host only reads the file: its name, its text
// and, when it could not be read, GLib's reason travel to the page as arguments of one function
// call (never as script source). A file that cannot be opened or is refused leaves the window
// with the empty project, and the page says why.

#include <webkit2/webkit2.h>

namespace zel {

// Opens `file` in the page of `view` after the page's next completed load.
void OpenProjectWhenLoaded(WebKitWebView* view, GFile* file);

}  // namespace zel
