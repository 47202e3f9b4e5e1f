#include "app/page_snapshot.h"

#include "app/json_text.h"

namespace zel {
namespace {

std::optional<std::size_t> IndexOf(std::string_view id) {
    for (std::size_t i = 0; i < SnapshotPageDocument::kIds.size(); ++i) {
        if (SnapshotPageDocument::kIds[i] == id) return i;
    }
    return {};
}

}  // namespace

std::string SnapshotPageDocument::SnapshotScript() {
    std::string ids;
    for (const std::string_view id : kIds) {
        if (!ids.empty()) ids += ',';
        ids += JsonQuote(id);
    }
    return "[" + ids + "].map(function (id) {"
           " var e = document.getElementById(id);"
           " return e ? [e.checked === true, e.innerText] : null; })";
}

void SnapshotPageDocument::SetElement(std::string_view id, ElementState state) {
    if (const auto index = IndexOf(id)) m_elements[*index].emplace(*this, id, std::move(state));
}

IPageElement* SnapshotPageDocument::GetElementById(std::string_view id) {
    const auto index = IndexOf(id);
    if (!index || !m_elements[*index]) return nullptr;
    return &*m_elements[*index];
}

void SnapshotPageDocument::Element::PutInnerText(std::string_view text) {
    m_state.text = std::string(text);
    m_owner.m_writes.emplace_back(m_id, std::string(text));
}

std::string SnapshotPageDocument::ApplyScript() const {
    if (m_writes.empty()) return {};
    std::string list;
    for (const auto& [id, text] : m_writes) {
        if (!list.empty()) list += ',';
        list += '[' + JsonQuote(id) + ',' + JsonQuote(text) + ']';
    }
    // textContent: the value is always text, never parsed as markup.
    return "[" + list + "].forEach(function (w) {"
           " var e = document.getElementById(w[0]); if (e) e.textContent = w[1]; })";
}

}  // namespace zel
