#pragma once
// The About box's template: its caption, texts and the place of each control in dialog units,
// and how dialog units become pixels for the dialog's font. Below the documentation link, a second
// link leads to the licences of the program and of the libraries built into it.

#include "app/dialogs/hyper_link_rules.h"

namespace zel {

inline constexpr const char* kAboutCaption = "About ZelTool - SegView";
inline constexpr const char* kAboutVersion = "Version 1.05";
inline constexpr const char* kAboutNotice = "ZelTool - SegView, \u00A9 2026";
inline constexpr const char* kAboutOk = "OK";
inline constexpr const char* kAboutLicences = "Licences";

// Dialog units: left, top, right, bottom.
inline constexpr int kAboutWidthUnits = 261;
inline constexpr int kAboutHeightUnits = 65;
inline constexpr Rect kAboutIconUnits{11, 25, 32, 45};
inline constexpr Rect kAboutVersionUnits{41, 10, 160, 20};
inline constexpr Rect kAboutNoticeUnits{41, 25, 253, 35};
inline constexpr Rect kAboutLinkUnits{41, 35, 143, 45};
inline constexpr Rect kAboutOkUnits{204, 44, 254, 58};
inline constexpr Rect kAboutLicencesUnits{41, 47, 143, 57};

// A dialog unit is a quarter of the font's average character width across and an eighth of its
// height down.
struct DialogBaseUnits {
    int x = 0;  // average character width, pixels
    int y = 0;  // character height, pixels
};

// `value` x `numerator` / `denominator` for non-negative numbers, rounded half up.
int MulDiv(int value, int numerator, int denominator);

Rect DialogUnitsToPixels(const Rect& units, DialogBaseUnits base);

}  // namespace zel
