#pragma once
// A page document held in memory: the four bridge elements as plain values. The mirror tick runs
// on it where there is no browser page (zelctl lcd); what the tick writes is what a page would
// show.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "mirror/page_document.h"

namespace zel {

class CMemoryPageDocument final : public IPageDocument {
public:
    CMemoryPageDocument() = default;
    // Elements refer to their document's storage.
    CMemoryPageDocument(const CMemoryPageDocument&) = delete;
    CMemoryPageDocument& operator=(const CMemoryPageDocument&) = delete;

    // Emulator Mode on or off (the mode switch's "checked").
    void SetEmulatorMode(bool on) { Find(kIdModeSwitch)->checked = on; }

    // The text of a bridge element ("" for an id the document does not hold).
    const std::string& Text(std::string_view id) const;

    // Whether connLost was ever emptied: a target answered at least once (perhaps only to be
    // dropped in the same tick).
    bool EverConnected() const { return m_elements[0].everEmptied; }

    IPageElement* GetElementById(std::string_view id) override { return Find(id); }

private:
    class Element final : public IPageElement {
    public:
        explicit Element(std::string_view elementId) : id(elementId) {}
        bool IsChecked() const override { return checked; }
        std::optional<std::string> GetInnerText() const override { return text; }
        void PutInnerText(std::string_view value) override {
            text = std::string(value);
            everEmptied = everEmptied || text.empty();
        }

        std::string_view id;
        bool checked = false;
        std::string text;
        bool everEmptied = false;
    };

    Element* Find(std::string_view id);

    std::array<Element, 4> m_elements{Element(kIdConnLost), Element(kIdRegisterValue), Element(kIdPIDValue),
                                      Element(kIdModeSwitch)};
};

}  // namespace zel
