/*
 * Each Show method writes one part of the frame and marks it changed only when the value differs;
 * TakeChangedFrame hands the frame out once per change.
 */
#include "mirror/mirror_page.h"

namespace zel {

void CMirrorPage::OnPageTold(bool emulatorMode, bool pidValueEmpty) {
    m_bHasPage = true;
    m_bEmulatorMode = emulatorMode;
    m_bPageChipWordEmpty = pidValueEmpty;
    // A page that loaded again shows no chip word; forgetting it makes the next ShowChipWord count
    // as a change.
    if (pidValueEmpty) m_frame.chipId.reset();
    m_bChanged = true;
}

void CMirrorPage::ShowLink(LinkState link) {
    m_bEverLive = m_bEverLive || link == LinkState::Live;
    if (m_frame.link == link) return;
    m_frame.link = link;
    m_bChanged = true;
}

void CMirrorPage::ShowChipWord(std::optional<std::uint32_t> chipId) {
    m_bPageChipWordEmpty = !chipId.has_value();
    if (m_frame.chipId == chipId) return;
    m_frame.chipId = chipId;
    m_bChanged = true;
}

void CMirrorPage::ShowDisplay(const DisplayBuffer& display) {
    if (m_frame.display == display) return;
    m_frame.display = display;
    m_bChanged = true;
}

std::optional<MirrorFrame> CMirrorPage::TakeChangedFrame() {
    if (!m_bChanged) return std::nullopt;
    m_bChanged = false;
    return m_frame;
}

}  // namespace zel
