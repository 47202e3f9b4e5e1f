#pragma once
// Work for the GTK thread from any thread: `task` runs once on the default main context (at once
// when called there), and is dropped unrun if the context never runs again.

#include <functional>

namespace zel {

void PostToMainContext(std::function<void()> task);

}  // namespace zel
