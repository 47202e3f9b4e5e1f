/*
 * Implements the hyperlink control's display-free rules. HyperLinkLook keeps four fields (pointer
 * over, visited, underline mode, underlined font) that its pointer, underline and open events
 * update, each event returning whether colour or font changed. The free functions format a colour,
 * fill the address and text from each other, fit a rectangle to its text and build the failure
 * message.
 */
#include "app/dialogs/hyper_link_rules.h"

#include <cstdio>
#include <utility>

namespace zel {

std::string ColourText(LinkColour colour) {
    char text[8];
    // The mask keeps 24 bits, so '#', six digits and the terminator fit the 8 bytes: 0x551A8B
    // gives "#551A8B".
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour & 0xFFFFFFu));
    return text;
}

LinkColour HyperLinkLook::TextColour() const {
    // Hover beats visited: a visited link under the pointer still gets kHoverColour.
    if (m_over) return kHoverColour;
    return m_visited ? kVisitedColour : kLinkColour;
}

bool HyperLinkLook::PointerEnters() {
    // A repeated enter returns false, so only the first one asks for a redraw.
    if (m_over) return false;
    m_over = true;
    if (m_underlineMode == kUnderlineHover) m_underlineFont = true;
    return true;
}

bool HyperLinkLook::PointerLeft() {
    // Opening the address may have cleared "over" already while the underline stayed.
    const bool changed = m_over || (m_underlineFont && m_underlineMode != kUnderlineAlways);
    m_over = false;
    if (m_underlineMode != kUnderlineAlways) m_underlineFont = false;
    return changed;
}

bool HyperLinkLook::SetUnderline(int mode) {
    if (mode == m_underlineMode) return false;
    m_underlineMode = mode;
    // Switching to -1 while the pointer is over sets the plain font; it stays plain until the
    // pointer leaves and enters again.
    const bool underlined = mode == kUnderlineAlways;
    const bool changed = underlined != m_underlineFont;
    m_underlineFont = underlined;
    return changed;
}

bool HyperLinkLook::Opened(bool succeeded) {
    // A failed open away from the pointer on an unvisited link returns false; a failed open also
    // clears an earlier visited state.
    const LinkColour before = TextColour();
    m_over = false;
    m_visited = succeeded;
    return TextColour() != before;
}

LinkTexts AttachTexts(std::string address, std::string text) {
    if (address.empty()) address = text;
    // Both empty stay empty; when only the text is empty, it takes the address already filled from
    // it.
    if (text.empty()) text = address;
    return {std::move(address), std::move(text)};
}

Rect FitToText(const Rect& window, const Rect& client, int textWidth, int textHeight, HAlign align,
               bool centreVertically) {
    Rect fitted = window;
    // Window 0,0,110,30 with a 100x20 client and 60x16 text gives width 70 and height 26.
    const int width = textWidth + (window.Width() - client.Width());
    const int height = textHeight + (window.Height() - client.Height());
    if (centreVertically) {
        // Integer division towards zero, as C++ divides.
        const int shrink = (window.Height() - height) / 2;
        fitted.top += shrink;
        fitted.bottom -= shrink;
    } else {
        fitted.bottom = fitted.top + height;
    }
    switch (align) {
        case HAlign::kCentre: {
            // With the numbers above, shrink 20 gives left 20 and right 90.
            const int shrink = (window.Width() - width) / 2;
            fitted.left += shrink;
            fitted.right -= shrink;
            break;
        }
        case HAlign::kRight:
            fitted.left = fitted.right - width;
            break;
        case HAlign::kLeft:
            fitted.right = fitted.left + width;
            break;
    }
    return fitted;
}

std::string OpenFailureText(std::string_view reason) {
    std::string text = "Unable to open hyperlink:\n\n";
    text += reason;
    return text;
}

}  // namespace zel
