/*
 * Checks the rules of the adapter-selection dialog as plain functions, away from any window. One
 * function judges the list of IDs, reporting duplicates before too many. Others give each button
 * its text and its cell in a grid of two columns with five rows each. Another picks which button
 * starts checked from a preferred index and each button's enabled state. The error texts are
 * looked up in the string table, and the given name is returned when an ID has no entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/string_table.h"
#include "app/dialogs/zel_link_select_rules.h"

namespace zel {
namespace {

// The IDs count up from 0xA0000000, so every ID in the list is different.
std::vector<std::uint32_t> Ids(std::uint32_t count) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < count; ++i) ids.push_back(0xA0000000u + i);
    return ids;
}

TEST(ZelLinkSelectRules, TheListDecidesTheLayoutDuplicatesBeforeTooMany) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ids;
        ZelLinkListProblem problem;
    };
    std::vector<std::uint32_t> elevenWithTwin = Ids(11);
    // Copying index 3 into index 10 makes eleven IDs with one duplicate, so both problems hold at
    // once.
    elevenWithTwin[10] = elevenWithTwin[3];
    const Case cases[] = {
        {"none", {}, ZelLinkListProblem::None},
        {"one", {0x12345678}, ZelLinkListProblem::None},
        {"ten", Ids(10), ZelLinkListProblem::None},
        {"eleven", Ids(11), ZelLinkListProblem::TooMany},
        {"twins apart", {1, 2, 3, 1}, ZelLinkListProblem::DuplicateIds},
        {"twins of zero", {0, 0}, ZelLinkListProblem::DuplicateIds},
        {"eleven with twins", elevenWithTwin, ZelLinkListProblem::DuplicateIds},
    };
    // Ten IDs are allowed and eleven are too many. Duplicates are found wherever they stand, even
    // when the ID is 0, and they win over too many.
    for (const Case& c : cases) EXPECT_EQ(ZelLinkListProblemOf(c.ids), c.problem) << c.name;
}

TEST(ZelLinkSelectRules, ButtonTextIsTheIdInEightLowerCaseDigitsAndButtonsFillTwoColumnsOfFive) {
    // The ID is printed as lower-case hex padded to eight digits.
    EXPECT_EQ(ZelLinkButtonText(0x00ABCDEF), "ID: 00abcdef");
    EXPECT_EQ(ZelLinkButtonText(0xFFFFFFFF), "ID: ffffffff");
    EXPECT_EQ(ZelLinkButtonText(0), "ID: 00000000");
    // The expected cells fit column = button / 5 and row = button % 5; for example, button 9 goes
    // to column 1, row 4.
    const std::pair<int, ZelLinkButtonCell> cells[] = {{0, {0, 0}}, {4, {0, 4}}, {5, {1, 0}}, {9, {1, 4}}};
    for (const auto& [button, cell] : cells) {
        EXPECT_EQ(ZelLinkButtonCellOf(button).column, cell.column) << button;
        EXPECT_EQ(ZelLinkButtonCellOf(button).row, cell.row) << button;
    }
}

TEST(ZelLinkSelectRules, TheCheckedButtonIsThePreferredOneElseTheFirstEnabledElseNone) {
    struct Case {
        const char* name;
        int preferred;
        std::vector<bool> enabled;
        int chosen;
    };
    const Case cases[] = {
        {"first enabled", -1, {true, true}, 0},
        {"first one held", -1, {false, true, true}, 1},
        {"all held", -1, {false, false}, -1},
        {"no buttons", -1, {}, -1},
        {"preferred", 2, {true, true, true}, 2},
        {"preferred, even held", 0, {false, true}, 0},
        {"preferred past the end", 3, {true, true, true}, 0},
        {"preferred below -1", -5, {false, true}, 1},
    };
    // A preferred index within 0..size-1 is used even when that button is disabled. Otherwise the
    // first enabled button is chosen, or -1 when none is enabled.
    for (const Case& c : cases) EXPECT_EQ(InitialZelLinkChoice(c.preferred, c.enabled), c.chosen) << c.name;
}

TEST(ZelLinkSelectRules, TheErrorTextsComeFromTheStringTable) {
    EXPECT_EQ(LoadStringText(IDS_DUP_ICE_ID, "IDS_DUP_ICE_ID"),
              "Found multiple Zel-Links with same ID!\n\nPlease remove some of them to continue ...");
    EXPECT_EQ(LoadStringText(IDS_TOO_MANY_ICE, "IDS_TOO_MANY_ICE"),
              "Too many Zel-Links detected!\n\nPlease remove some of them to continue ...");
    EXPECT_EQ(LoadStringText(IDS_ERROR, "IDS_ERROR"), "Error");
    // 4030 has no entry in the table, so the name passed in comes back.
    EXPECT_EQ(LoadStringText(4030, "IDS_NOT_THERE"), "IDS_NOT_THERE");
}

}  // namespace
}  // namespace zel
