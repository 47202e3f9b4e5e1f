#pragma once
// What the hyperlink control decides without a display: its colours, when it is underlined, how
// its address and text default to each other, how it is fitted to its text, and the failure text.

#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

// A colour as 0xRRGGBB.
using LinkColour = std::uint32_t;
inline constexpr LinkColour kLinkColour = 0x0000EE;     // not opened yet
inline constexpr LinkColour kVisitedColour = 0x551A8B;  // opened successfully
inline constexpr LinkColour kHoverColour = 0xFF0000;    // pointer over the control

// "#RRGGBB".
std::string ColourText(LinkColour colour);

// Underline modes: underlined only while the pointer is over the control, always, never (any
// other value is "never" too).
inline constexpr int kUnderlineHover = -1;
inline constexpr int kUnderlineAlways = 1;
inline constexpr int kUnderlineNever = 0;

// The control's look as it changes: the pointer over it, the visited state, and which of its two
// fonts (plain, underlined) is set. Each operation returns true when the look changed.
class HyperLinkLook {
public:
    bool Over() const { return m_over; }
    bool Visited() const { return m_visited; }
    int UnderlineMode() const { return m_underlineMode; }
    bool Underlined() const { return m_underlineFont; }
    LinkColour TextColour() const;

    // The pointer came over the control.
    bool PointerEnters();
    // The pointer was found outside the control: not over, and the plain font unless mode 1.
    bool PointerLeft();
    // Setting the mode it already has changes nothing; otherwise mode 1 sets the underlined font
    // and every other mode the plain one.
    bool SetUnderline(int mode);
    // Opening the address clears "over" (the font stays until the pointer is found outside), then
    // sets visited to whether it opened.
    bool Opened(bool succeeded);

private:
    bool m_over = false;
    bool m_visited = false;
    int m_underlineMode = kUnderlineHover;
    bool m_underlineFont = false;
};

// An empty address is taken from the control's text, and an empty text from the address.
struct LinkTexts {
    std::string address;
    std::string text;
};
LinkTexts AttachTexts(std::string address, std::string text);

// A rectangle in the parent's coordinates; right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

enum class HAlign { kLeft, kCentre, kRight };

// The control's rectangle fitted to a text of `textWidth` x `textHeight`: the frame (window minus
// client size) is kept; a centred control keeps its centre, a right-aligned one its right edge,
// a left-aligned one its left edge; a vertically centred one its middle, any other its top.
Rect FitToText(const Rect& window, const Rect& client, int textWidth, int textHeight, HAlign align,
               bool centreVertically);

// The message shown when the address could not be opened, `reason` being the system's own.
std::string OpenFailureText(std::string_view reason);

}  // namespace zel
