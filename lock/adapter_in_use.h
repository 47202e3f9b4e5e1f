#pragma once
// Whether an adapter's lock mutex is held by someone: a zero-wait try on a temporary handle.
// A mutex that cannot even be created or opened counts as in use. A thread that itself holds the
// adapter's lock takes it again (the mutex is recursive for its owner), so for that thread its
// own adapter counts as free.

#include <cstdint>

namespace zel {

bool IsAdapterInUse(std::uint32_t adapterId);

}  // namespace zel
