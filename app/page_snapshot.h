#pragma once
// The live page as one snapshot: the WebKit side reads the bridge elements with one JavaScript
// function call, the tick runs on this snapshot, and the writes it recorded are applied, in
// order, with a second call. Both functions are fixed text; the ids and the texts travel as the
// call's arguments (a GVariant dictionary), so data never becomes script source.

#include <glib.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mirror/page_document.h"

namespace zel {

class SnapshotPageDocument final : public IPageDocument {
public:
    struct ElementState {
        bool checked = false;
        std::optional<std::string> text;  // nothing: the text could not be read
    };

    // The ids a snapshot covers, in the order the snapshot script reports them.
    static constexpr std::array<std::string_view, 4> kIds = {kIdConnLost, kIdRegisterValue,
                                                             kIdPIDValue, kIdModeSwitch};

    // The function body whose result fills a snapshot: an array of four entries in kIds order,
    // each null (no such element) or [checked, innerText]. Its arguments: SnapshotArguments().
    static const char* SnapshotFunction();
    // {"count": 4, "ids": {"0": "connLost", ...}}: a GVariant of type a{sv}; the caller owns the
    // reference (not floating) and unrefs it.
    static GVariant* SnapshotArguments();

    // Records an element found in the snapshot; ids outside kIds are ignored.
    void SetElement(std::string_view id, ElementState state);

    IPageElement* GetElementById(std::string_view id) override;

    // The writes in the order the tick made them.
    const std::vector<std::pair<std::string, std::string>>& Writes() const { return m_writes; }

    // The function body that applies the recorded writes, in order, as text (never markup). Its
    // arguments: ApplyArguments().
    static const char* ApplyFunction();
    // {"count": n, "writes": {"0": {"id": ..., "text": ...}, ...}}, owned as SnapshotArguments;
    // null when nothing was written. Text that is not valid UTF-8 has its bad bytes replaced by
    // U+FFFD.
    GVariant* ApplyArguments() const;
    // The same for writes made elsewhere (the mirror thread's).
    static GVariant* ApplyArgumentsOf(const std::vector<std::pair<std::string, std::string>>& writes);

private:
    class Element final : public IPageElement {
    public:
        Element(SnapshotPageDocument& owner, std::string_view id, ElementState state)
            : m_owner(owner), m_id(id), m_state(std::move(state)) {}
        bool IsChecked() const override { return m_state.checked; }
        std::optional<std::string> GetInnerText() const override { return m_state.text; }
        void PutInnerText(std::string_view text) override;

    private:
        SnapshotPageDocument& m_owner;
        std::string m_id;
        ElementState m_state;
    };

    std::array<std::optional<Element>, kIds.size()> m_elements;
    std::vector<std::pair<std::string, std::string>> m_writes;
};

}  // namespace zel
