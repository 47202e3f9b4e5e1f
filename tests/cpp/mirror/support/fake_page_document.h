#pragma once
// A page document in memory: elements by id, their "checked" state and text, and a log of every
// write in order.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mirror/page_document.h"

namespace zel::testing {

class FakePageDocument final : public IPageDocument {
public:
    class Element final : public IPageElement {
    public:
        Element(FakePageDocument& owner, std::string id) : m_owner(owner), m_id(std::move(id)) {}
        bool IsChecked() const override { return checked; }
        std::optional<std::string> GetInnerText() const override {
            ++m_owner.reads;
            if (readFails) return std::nullopt;
            return text;
        }
        void PutInnerText(std::string_view value) override {
            text = std::string(value);
            m_owner.writes.emplace_back(m_id, text);
        }

        bool checked = false;
        bool readFails = false;
        std::string text;

    private:
        FakePageDocument& m_owner;
        std::string m_id;
    };

    enum class Start { Empty, WithBridge };

    // With the four bridge elements, all present and empty, or with no element at all.
    explicit FakePageDocument(Start start = Start::WithBridge) {
        if (start == Start::Empty) return;
        for (const auto id : {kIdConnLost, kIdRegisterValue, kIdPIDValue, kIdModeSwitch}) Add(id);
    }
    // Elements refer back to their document.
    FakePageDocument(const FakePageDocument&) = delete;
    FakePageDocument& operator=(const FakePageDocument&) = delete;

    Element& Add(std::string_view id) {
        return m_elements.try_emplace(std::string(id), *this, std::string(id)).first->second;
    }
    void Remove(std::string_view id) { m_elements.erase(std::string(id)); }
    Element& operator[](std::string_view id) { return m_elements.at(std::string(id)); }
    // The text of an element ("" when the page has none).
    std::string Text(std::string_view id) const {
        const auto found = m_elements.find(std::string(id));
        return found == m_elements.end() ? std::string() : found->second.text;
    }

    IPageElement* GetElementById(std::string_view id) override {
        lookups.emplace_back(id);
        const auto found = m_elements.find(std::string(id));
        return found == m_elements.end() ? nullptr : &found->second;
    }

    std::vector<std::pair<std::string, std::string>> writes;
    std::vector<std::string> lookups;
    int reads = 0;

private:
    std::map<std::string, Element> m_elements;
};

}  // namespace zel::testing
