#pragma once
// The page in memory as the tick sees it: the bridge elements by id with their texts (as the page
// would show them: what the tick shows is turned into the bridge texts), the mode switch, and a log
// of every text written, in order.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mirror/mirror_view.h"
#include "mirror/register_text.h"

namespace zel::testing {

class FakeMirrorView final : public IMirrorView {
public:
    struct Element {
        bool checked = false;
        bool readFails = false;  // whether PIDValue is empty cannot be told
        std::string text;
    };

    FakeMirrorView() {
        for (const auto id : {kIdConnLost, kIdRegisterValue, kIdPIDValue, kIdModeSwitch}) m_elements[std::string(id)];
    }

    Element& operator[](std::string_view id) { return m_elements.at(std::string(id)); }
    std::string Text(std::string_view id) const { return m_elements.at(std::string(id)).text; }

    bool IsEmulatorMode() const override { return m_elements.at(std::string(kIdModeSwitch)).checked; }
    std::optional<bool> IsChipWordEmpty() const override {
        ++reads;
        const Element& pid = m_elements.at(std::string(kIdPIDValue));
        if (pid.readFails) return std::nullopt;
        return pid.text.empty();
    }
    void ShowLink(LinkState link) override {
        Write(kIdConnLost, link == LinkState::Lost ? std::string(kTextDisconnect) : std::string());
    }
    void ShowChipWord(std::optional<std::uint32_t> chipId) override {
        Write(kIdPIDValue, chipId ? FormatPIDValue(*chipId) : std::string());
    }
    void ShowDisplay(const DisplayBuffer& display) override { Write(kIdRegisterValue, FormatRegisterValue(display)); }

    std::vector<std::pair<std::string, std::string>> writes;
    mutable int reads = 0;

private:
    void Write(std::string_view id, std::string text) {
        m_elements.at(std::string(id)).text = text;
        writes.emplace_back(std::string(id), std::move(text));
    }

    std::map<std::string, Element> m_elements;
};

}  // namespace zel::testing
