#pragma once
// The program's browser window (`zel-segview --browser`): the same native core as the GTK window
// (the mirror thread, the session, the adapter locks, the bridge's host side) with a small web
// server inside the program on 127.0.0.1 that serves the page to the system's browser and carries
// the bridge over one WebSocket (app/web/web_server.h says who may talk to it). It needs no
// display: a test rig, a remote desk, a machine without a desktop.
//
// It opens the page in the user's browser (app/browser/page_opening.h), or with --no-open prints
// the whole first address, token and all, as one line on standard output. It ends when the page
// has been gone for kPageGoneLimit (the tab closed), or on SIGINT, SIGTERM or SIGHUP (Ctrl+C,
// Ctrl+Break on Windows), restoring a mirrored target first as closing the GTK window does.

#include <chrono>
#include <cstdio>

#include "app/browser/browser_options.h"

namespace zel {

// How long the page may be gone (a reload takes less) before the program ends.
inline constexpr std::chrono::seconds kPageGoneLimit{5};

// Runs the browser window; returns the program's exit status (1: it could not start).
int RunBrowserWindow(const BrowserOptions& options, std::FILE* out, std::FILE* err);

}  // namespace zel
