#pragma once
// A fixed-size dialog window of the program, modal over `parent` (may be null) and kept off the
// task bar. The caller owns the reference the function returns.

#include <gtk/gtk.h>

namespace zel {

GtkWidget* NewModalDialog(GtkWindow* parent, const char* caption);

}  // namespace zel
