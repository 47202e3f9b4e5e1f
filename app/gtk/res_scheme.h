#pragma once
// The res: URI scheme: serves the page, its style sheet and its script from the program's own
// GResource bundle.

#include <webkit2/webkit2.h>

namespace zel {

// Registers the handler on the web context. Unknown resources fail with "not found".
void RegisterResScheme(WebKitWebContext* context);

}  // namespace zel
