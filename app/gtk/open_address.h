#pragma once
// Opening an address the way a desktop opens a link: with the default handler for the address
// (GIO: the handler of its scheme, or for a file the handler of its content type), started before
// this returns, so a failure is known and can be shown. When no handler
// is registered for the address's scheme, the desktop's default web browser (the handler of
// "text/html") gets the address instead. Programs are started directly, never through a shell.

#include <gtk/gtk.h>

#include <string>

namespace zel {

// True when a handler took the address. Otherwise false with `reason` set to GLib's message for
// the first failure (the fallback's own failure is not the one the user needs to read).
bool OpenAddress(GtkWindow* parent, const std::string& address, std::string& reason);

}  // namespace zel
