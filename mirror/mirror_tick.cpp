#include "mirror/mirror_tick.h"

namespace zel {

CMirrorTick::Result CMirrorTick::Run(IPageDocument& document) {
    // Looked up in this order; an absent element is skipped at every later use.
    IPageElement* connLost = document.GetElementById(kIdConnLost);
    [[maybe_unused]] IPageElement* registerValue = document.GetElementById(kIdRegisterValue);
    IPageElement* pidValue = document.GetElementById(kIdPIDValue);
    IPageElement* modeSwitch = document.GetElementById(kIdModeSwitch);

    Result result;
    result.emulatorMode = modeSwitch != nullptr && modeSwitch->IsChecked();

    // With no target mirrored the page is told so on every tick, in either mode.
    if (m_nTargetMode == 0) {
        if (connLost != nullptr) connLost->PutInnerText(kTextDisconnect);
        if (pidValue != nullptr) pidValue->PutInnerText("");
    }
    return result;
}

}  // namespace zel
