#pragma once
// The bridge texts the mirror publishes, written into the page: one fixed JavaScript function
// applies the writes, in order, as element text (never markup). The ids and the texts travel as
// the call's arguments (a GVariant dictionary), so data never becomes script source.

#include <glib.h>

#include "mirror/mirror_page.h"

namespace zel {

// The function body that applies the writes. Its arguments: PageWritesArguments().
const char* ApplyPageWritesFunction();

// {"count": n, "writes": {"0": {"id": ..., "text": ...}, ...}}: a GVariant of type a{sv}; the
// caller owns the reference (not floating) and unrefs it. Null when there is nothing to write.
// Text that is not valid UTF-8 has its bad bytes replaced by U+FFFD.
GVariant* PageWritesArguments(const PageWrites& writes);

}  // namespace zel
