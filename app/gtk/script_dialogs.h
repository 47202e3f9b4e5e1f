#pragma once
// The page's message boxes (alert, confirm, prompt, leave-page) as the program's own GTK dialogs:
// titled with the application's title, as the program's other message boxes are, modal over the main window, texts exactly as the page gives
// them. WebKit's own dialogs would carry the page's address as their title.
//
// The dialogs are answered asynchronously: the page waits for the answer, the program's main loop
// does not. A dialog closed by its window's close button, or answered with
// GTK_RESPONSE_DELETE_EVENT when the program is asked to end, counts as Cancel (confirm and
// prompt give false and null).

#include <webkit2/webkit2.h>

namespace zel {

void InstallScriptDialogs(WebKitWebView* view);

}  // namespace zel
