#pragma once
// Window trace on demand: with ZEL_UI_TRACE set to anything but "" or "0" (read once), the program
// writes to standard error one line for each window it shows (its title, then the texts, pictures,
// groups and buttons in it, each button with whether it is enabled and checked) and one for each
// change of a hyperlink's look. An X display shows nothing of a window's texts to other programs;
// this lets a person or a test see them. Each line is "zel-ui " followed by one JSON object.
// Without the variable nothing is written.

#include <gtk/gtk.h>

#include <string_view>

#include "app/dialogs/hyper_link_rules.h"

namespace zel {

inline constexpr const char* kUiTraceVariable = "ZEL_UI_TRACE";

bool UiTraceOn();

// Traces every window shown from now on (when the trace is on).
void InstallUiTrace();

void TraceLinkLook(std::string_view address, LinkColour colour, bool underlined);

}  // namespace zel
