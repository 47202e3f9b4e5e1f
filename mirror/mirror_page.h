#pragma once
// The page as the mirror thread knows it, without ever reading it: the mode switch and whether
// PIDValue is empty as the page last told (it tells when it loads and whenever the switch
// changes), and the texts the tick last published. A write of the text the page already holds is
// left out; the others are collected until the host takes them, the latest text of each element,
// in the order the elements were first written.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirror/page_document.h"

namespace zel {

using PageWrites = std::vector<std::pair<std::string, std::string>>;

class CMirrorPage final : public IPageDocument {
public:
    CMirrorPage() = default;
    CMirrorPage(const CMirrorPage&) = delete;
    CMirrorPage& operator=(const CMirrorPage&) = delete;

    // What the page told. The published texts are forgotten (a page that loaded again holds its
    // own), so the next write of each goes out whatever it is.
    void OnPageTold(bool emulatorMode, bool pidValueEmpty);
    // Whether the page has told anything yet: before that there is no page to work on.
    bool HasPage() const { return m_bHasPage; }

    IPageElement* GetElementById(std::string_view id) override;

    // The writes since the last call; empty when nothing changed.
    PageWrites TakeWrites();

private:
    class Element final : public IPageElement {
    public:
        Element(CMirrorPage& owner, std::string_view id) : m_owner(owner), m_id(id) {}
        bool IsChecked() const override { return checked; }
        std::optional<std::string> GetInnerText() const override { return text; }
        void PutInnerText(std::string_view value) override;
        std::string_view Id() const { return m_id; }

        bool checked = false;
        std::optional<std::string> text;  // nothing: not known (not written since the page told)

    private:
        CMirrorPage& m_owner;
        std::string_view m_id;
    };

    void Record(std::string_view id, std::string_view text);

    std::array<Element, 4> m_elements{Element(*this, kIdConnLost), Element(*this, kIdRegisterValue),
                                      Element(*this, kIdPIDValue), Element(*this, kIdModeSwitch)};
    bool m_bHasPage = false;
    PageWrites m_writes;
};

}  // namespace zel
