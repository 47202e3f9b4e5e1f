/*
 * Converts dialog-unit rectangles to pixels: x in quarters of base.x, y in eighths of base.y,
 * rounded.
 */
#include "app/dialogs/about_layout.h"

namespace zel {

int MulDiv(int value, int numerator, int denominator) {
    // Adding half the denominator rounds: MulDiv(3, 6, 4) = (18 + 2) / 4 = 5.
    return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2) / denominator);
}

Rect DialogUnitsToPixels(const Rect& units, DialogBaseUnits base) {
    return {MulDiv(units.left, base.x, 4), MulDiv(units.top, base.y, 8), MulDiv(units.right, base.x, 4),
            MulDiv(units.bottom, base.y, 8)};
}

}  // namespace zel
