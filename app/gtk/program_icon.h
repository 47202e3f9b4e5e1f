#pragma once
// The program's icon, from the picture the program carries (app/page_files/page_files.h).

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace zel {

// The icon at its own size, or scaled to `pixels` square; null when it cannot be read. The caller
// owns the reference.
GdkPixbuf* ProgramIcon(int pixels = -1);

}  // namespace zel
