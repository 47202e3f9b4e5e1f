#pragma once
// Files the page offers for saving (a project, a generated header) arrive as WebKit downloads.
// Each one asks the user where to save it, in a save dialog that starts with the suggested file
// name and asks before replacing an existing file; the download then writes exactly the bytes the
// page offered. Cancelling the dialog cancels the download; a failed write is reported.

#include <webkit2/webkit2.h>

namespace zel {

// Handles every download started in `context` from now on.
void InstallDownloadSaver(WebKitWebContext* context);

}  // namespace zel
