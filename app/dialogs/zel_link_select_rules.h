#pragma once
// What the adapter selection dialog shows, decided without GTK: which layout (the buttons, or an
// error message when the list cannot be offered), the text and place of each button, and which
// button is checked when the dialog starts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zel {

// The window's fixed texts.
inline constexpr const char* kZelLinkCaption = "Zel-Link";
inline constexpr const char* kZelLinkGroupText = "Select one Zel-Link";
inline constexpr const char* kZelLinkOk = "OK";
inline constexpr const char* kZelLinkCancel = "Cancel";

inline constexpr int kMaxZelLinkButtons = 10;
inline constexpr int kZelLinkButtonsPerColumn = 5;

enum class ZelLinkListProblem {
    None,          // one button per adapter
    DuplicateIds,  // two adapters with one ID: the user could not tell them apart
    TooMany,       // more adapters than buttons
};

// Duplicates are looked for first: a list that has both shows the duplicate message.
ZelLinkListProblem ZelLinkListProblemOf(const std::vector<std::uint32_t>& adapterIds);

// "ID: %08x".
std::string ZelLinkButtonText(std::uint32_t adapterId);

// Buttons 0-4 fill the left column top to bottom, 5-9 the right one.
struct ZelLinkButtonCell {
    int column = 0;
    int row = 0;
};
ZelLinkButtonCell ZelLinkButtonCellOf(int button);

// The button checked at start: `preferredIndex` when it names a button, else the first enabled
// button, else -1 (none checked).
int InitialZelLinkChoice(int preferredIndex, const std::vector<bool>& enabled);

// Everything the window shows for one list, whichever window shows it (the GTK dialog, the page's
// dialog of the browser window).
struct ZelLinkSelectContent {
    ZelLinkListProblem problem = ZelLinkListProblem::None;
    std::string group;    // the group box's caption: kZelLinkGroupText, or "Error" for a problem
    std::string message;  // the problem's message ("" without one)
    struct Button {
        std::string text;  // "ID: %08x"
        bool enabled = true;  // false: another program holds the adapter
    };
    std::vector<Button> buttons;  // none for a problem
    int checked = -1;             // the button checked at start (-1: none)
    bool cancelShown = true;      // a problem's only way out is OK
};
ZelLinkSelectContent ZelLinkSelectContentOf(const std::vector<std::uint32_t>& adapterIds,
                                            const std::function<bool(std::uint32_t)>& isInUse, int preferredIndex);

}  // namespace zel
