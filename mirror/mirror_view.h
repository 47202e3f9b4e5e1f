#pragma once
// The page as the mirror tick sees it: the mode switch, whether it shows a chip word, and the
// three things the tick shows on it. GUI-free: the host supplies the page as it knows it
// (mirror/mirror_page.h); tests supply fakes.

#include <cstdint>
#include <optional>

#include "mirror/mirror_frame.h"

namespace zel {

class IMirrorView {
public:
    virtual ~IMirrorView() = default;

    // Whether the page's mode switch is on Emulator Mode.
    virtual bool IsEmulatorMode() const = 0;
    // Whether the page shows no chip word (its PIDValue is empty); nothing when that cannot be
    // told this time (the chip word is then not published).
    virtual std::optional<bool> IsChipWordEmpty() const = 0;

    virtual void ShowLink(LinkState link) = 0;
    // Nothing: no chip word shown.
    virtual void ShowChipWord(std::optional<std::uint32_t> chipId) = 0;
    virtual void ShowDisplay(const DisplayBuffer& display) = 0;
};

}  // namespace zel
