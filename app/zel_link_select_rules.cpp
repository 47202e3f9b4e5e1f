/*
 * Helpers for the adapter selection buttons: checking an ID list, a button's label, its grid cell,
 * and the first choice.
 */
#include "app/zel_link_select_rules.h"

#include <algorithm>
#include <cstdio>

namespace zel {

ZelLinkListProblem ZelLinkListProblemOf(const std::vector<std::uint32_t>& adapterIds) {
    std::vector<std::uint32_t> sorted = adapterIds;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates are checked before the count, so a list that is both too long and duplicated
    // reports DuplicateIds.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return ZelLinkListProblem::DuplicateIds;
    if (adapterIds.size() > static_cast<std::size_t>(kMaxZelLinkButtons)) return ZelLinkListProblem::TooMany;
    return ZelLinkListProblem::None;
}

std::string ZelLinkButtonText(std::uint32_t adapterId) {
    char text[16];
    // Eight zero-padded hex digits, so 0x1a2b becomes "ID: 00001a2b"; the label is 12 characters
    // and fits in 16 bytes.
    std::snprintf(text, sizeof text, "ID: %08x", adapterId);
    return text;
}

ZelLinkButtonCell ZelLinkButtonCellOf(int button) {
    // Buttons fill a column first: with 4 per column, button 5 gives {1, 1}.
    return {button / kZelLinkButtonsPerColumn, button % kZelLinkButtonsPerColumn};
}

int InitialZelLinkChoice(int preferredIndex, const std::vector<bool>& enabled) {
    const int count = static_cast<int>(enabled.size());
    // An in-range preference wins even when that entry is disabled; otherwise the first enabled
    // entry, or -1 when none is.
    if (preferredIndex >= 0 && preferredIndex < count) return preferredIndex;
    const auto first = std::find(enabled.begin(), enabled.end(), true);
    return first != enabled.end() ? static_cast<int>(first - enabled.begin()) : -1;
}

}  // namespace zel
