#pragma once
// A project named on the command line (`zel-segview PROJECT.zlp`, or a double click on a .zlp
// file in the file manager) is opened through the page's own loader as soon as the page takes
// messages (its first word to the host), so the file meets every check of "Load project"; the
// file is read meanwhile, while the page loads. The host only reads the file: its name, its text
// and, when it could not be read, GLib's reason travel to the page in one bridge message
// (openProject). A file that cannot be opened or is refused leaves the window
// with the empty project, and the page says why.

#include <gio/gio.h>

namespace zel {

class CZelSegViewView;

// Reads `file` and opens it in the page of `view` once the page takes messages.
void OpenProjectWhenPageListens(CZelSegViewView& view, GFile* file);

}  // namespace zel
