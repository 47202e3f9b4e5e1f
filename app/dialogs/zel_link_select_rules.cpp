/*
 * Turns a list of adapter IDs into what the selection window shows. ZelLinkSelectContentOf checks
 * the list first; on a problem it fills only the error caption and message. Otherwise it asks
 * isInUse for each ID, builds one button per ID and picks the starting button. ZelLinkButtonCellOf
 * maps a button index to its grid place.
 */
#include "app/dialogs/zel_link_select_rules.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/string_table.h"

namespace zel {

ZelLinkListProblem ZelLinkListProblemOf(const std::vector<std::uint32_t>& adapterIds) {
    // Sorting a copy puts equal IDs next to each other for adjacent_find, while the caller's list
    // keeps the button order; 12 IDs with one repeat give DuplicateIds, not TooMany.
    std::vector<std::uint32_t> sorted = adapterIds;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return ZelLinkListProblem::DuplicateIds;
    if (adapterIds.size() > static_cast<std::size_t>(kMaxZelLinkButtons)) return ZelLinkListProblem::TooMany;
    return ZelLinkListProblem::None;
}

std::string ZelLinkButtonText(std::uint32_t adapterId) {
    char text[16];
    // "ID: " plus eight zero-padded lowercase hex digits is 12 characters, so with the terminator
    // it fits the 16 bytes.
    std::snprintf(text, sizeof text, "ID: %08x", adapterId);
    return text;
}

ZelLinkButtonCell ZelLinkButtonCellOf(int button) {
    // Button 7 gives column 1, row 2.
    return {button / kZelLinkButtonsPerColumn, button % kZelLinkButtonsPerColumn};
}

int InitialZelLinkChoice(int preferredIndex, const std::vector<bool>& enabled) {
    const int count = static_cast<int>(enabled.size());
    // A preferred index in range is taken even when that button is disabled. Enabled
    // {false,true,true} with -1 gives 1; an empty list gives -1.
    if (preferredIndex >= 0 && preferredIndex < count) return preferredIndex;
    const auto first = std::find(enabled.begin(), enabled.end(), true);
    return first != enabled.end() ? static_cast<int>(first - enabled.begin()) : -1;
}

ZelLinkSelectContent ZelLinkSelectContentOf(const std::vector<std::uint32_t>& adapterIds,
                                            const std::function<bool(std::uint32_t)>& isInUse, int preferredIndex) {
    ZelLinkSelectContent content;
    content.problem = ZelLinkListProblemOf(adapterIds);
    if (content.problem != ZelLinkListProblem::None) {
        // The fallback keys are the ids' names, used when the table lacks the id; a problem leaves
        // buttons empty, checked at -1 and Cancel hidden.
        content.group = LoadStringText(IDS_ERROR, "IDS_ERROR");
        content.message = content.problem == ZelLinkListProblem::DuplicateIds
                              ? LoadStringText(IDS_DUP_ICE_ID, "IDS_DUP_ICE_ID")
                              : LoadStringText(IDS_TOO_MANY_ICE, "IDS_TOO_MANY_ICE");
        content.cancelShown = false;
        return content;
    }
    content.group = kZelLinkGroupText;
    std::vector<bool> enabled;
    for (const std::uint32_t id : adapterIds) {
        // isInUse is called once per ID in list order, so enabled and buttons share each index.
        enabled.push_back(!isInUse(id));
        content.buttons.push_back({ZelLinkButtonText(id), enabled.back()});
    }
    content.checked = InitialZelLinkChoice(preferredIndex, enabled);
    return content;
}

}  // namespace zel
