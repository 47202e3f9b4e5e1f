#pragma once
// File inputs of the page open the desktop's file chooser, filtered as the input's "accept"
// attribute asks (WebKit's own chooser would only honour media types, not extensions such as
// ".zlp"). A small script in a world of its own notes the accept text of the file input being
// opened; the chooser asks for it before it shows.

#include <webkit2/webkit2.h>

namespace zel {

void InstallFileChooser(WebKitWebView* view);

}  // namespace zel
