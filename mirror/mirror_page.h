#pragma once
// The page as the host knows it, without ever reading it: the mode switch and whether PIDValue is
// empty as the page last told (it tells when it loads and whenever either changes), and the frame
// the tick last showed on it. A frame goes out only when something in it changed since the last
// one taken, and whole after the page told again (a page that loaded again holds nothing of it).

#include <optional>

#include "mirror/mirror_view.h"

namespace zel {

class CMirrorPage final : public IMirrorView {
public:
    CMirrorPage() = default;
    CMirrorPage(const CMirrorPage&) = delete;
    CMirrorPage& operator=(const CMirrorPage&) = delete;

    // What the page told.
    void OnPageTold(bool emulatorMode, bool pidValueEmpty);
    // Whether the page has told anything yet: before that there is no page to work on.
    bool HasPage() const { return m_bHasPage; }

    bool IsEmulatorMode() const override { return m_bEmulatorMode; }
    std::optional<bool> IsChipWordEmpty() const override { return m_bPageChipWordEmpty; }
    void ShowLink(LinkState link) override;
    void ShowChipWord(std::optional<std::uint32_t> chipId) override;
    void ShowDisplay(const DisplayBuffer& display) override;

    // The frame as it stands now.
    const MirrorFrame& Frame() const { return m_frame; }
    // The frame when it changed since the last call (or the page told again); else nothing.
    std::optional<MirrorFrame> TakeChangedFrame();
    // Whether a target ever answered (perhaps only to be dropped in the same tick).
    bool EverLive() const { return m_bEverLive; }

private:
    MirrorFrame m_frame;
    bool m_bHasPage = false;
    bool m_bEmulatorMode = false;
    // What the page shows: a chip word the host did not publish counts as shown.
    bool m_bPageChipWordEmpty = true;
    bool m_bChanged = false;
    bool m_bEverLive = false;
};

}  // namespace zel
