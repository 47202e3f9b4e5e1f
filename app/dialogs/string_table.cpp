/*
 * Looks an id up in a fixed table by linear scan and returns its text, or the caller's fallback
 * key when the id is absent.
 */
#include "app/dialogs/string_table.h"

#include <utility>

namespace zel {
namespace {

constexpr std::pair<unsigned, std::string_view> kStrings[] = {
    {IDR_MAINFRAME, "ZelSegView\n\nZelSegV\n\n\nZelSegView.Document\nZelSegV Document"},
    {IDS_TOO_MANY_ICE, "Too many Zel-Links detected!\n\nPlease remove some of them to continue ..."},
    {IDS_DUP_ICE_ID, "Found multiple Zel-Links with same ID!\n\nPlease remove some of them to continue ..."},
    {IDS_ERROR, "Error"},
    {IDS_SEGVIEW_TITLE, "ZelTool - SegView"},
    {AFX_IDS_APP_TITLE, "ZelSegView"},
    {AFX_IDS_IDLEMESSAGE, "OK"},
};

}  // namespace

std::string LoadStringText(unsigned id, std::string_view fallbackKey) {
    // The scan returns on the first match, so if an id appeared twice its first entry would win.
    for (const auto& [key, text] : kStrings) {
        if (key == id) return std::string(text);
    }
    return std::string(fallbackKey);
}

}  // namespace zel
