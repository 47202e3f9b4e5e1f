#include "app/page_snapshot.h"

#include <string>
#include <utility>
#include <vector>

namespace zel {
namespace {

std::optional<std::size_t> IndexOf(std::string_view id) {
    for (std::size_t i = 0; i < SnapshotPageDocument::kIds.size(); ++i) {
        if (SnapshotPageDocument::kIds[i] == id) return i;
    }
    return {};
}

// A string GVariant of `text`, made valid UTF-8 first (GVariant strings must be).
GVariant* StringVariant(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    GVariant* variant = g_variant_new_string(valid);
    g_free(valid);
    return variant;
}

// {"0": items[0], "1": items[1], ...}: GVariant dictionaries are what a function call takes (not
// arrays), so a list travels as a dictionary keyed by position, with its count beside it.
template <class Item>
GVariant* ListArguments(const char* listName, const std::vector<Item>& items, GVariant* (*variantOf)(const Item&)) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE_VARDICT);
    for (std::size_t i = 0; i < items.size(); ++i) {
        g_variant_builder_add(&list, "{sv}", std::to_string(i).c_str(), variantOf(items[i]));
    }
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "count", g_variant_new_uint32(static_cast<guint32>(items.size())));
    g_variant_builder_add(&arguments, "{sv}", listName, g_variant_builder_end(&list));
    return g_variant_ref_sink(g_variant_builder_end(&arguments));
}

GVariant* IdVariant(const std::string_view& id) { return StringVariant(id); }

GVariant* WriteVariant(const std::pair<std::string, std::string>& write) {
    GVariantBuilder entry;
    g_variant_builder_init(&entry, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&entry, "{sv}", "id", StringVariant(write.first));
    g_variant_builder_add(&entry, "{sv}", "text", StringVariant(write.second));
    return g_variant_builder_end(&entry);
}

}  // namespace

const char* SnapshotPageDocument::SnapshotFunction() {
    return "const elements = [];"
           " for (let i = 0; i < count; i++) {"
           " const e = document.getElementById(ids[i]);"
           " elements.push(e ? [e.checked === true, e.innerText] : null); }"
           " return elements;";
}

GVariant* SnapshotPageDocument::SnapshotArguments() {
    return ListArguments("ids", std::vector<std::string_view>(kIds.begin(), kIds.end()), &IdVariant);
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
    // The tick sets the same texts on almost every tick; the page reacts only to a text that
    // changed, so a write of the text the element already holds is left out (most rounds then
    // need no second evaluation at all). Later writes still compare with what earlier ones set.
    if (m_state.text && *m_state.text == text) return;
    m_state.text = std::string(text);
    m_owner.m_writes.emplace_back(m_id, std::string(text));
}

const char* SnapshotPageDocument::ApplyFunction() {
    // textContent: the value is always text, never parsed as markup.
    return "for (let i = 0; i < count; i++) {"
           " const w = writes[i];"
           " const e = document.getElementById(w.id);"
           " if (e) e.textContent = w.text; }";
}

GVariant* SnapshotPageDocument::ApplyArguments() const { return ApplyArgumentsOf(m_writes); }

GVariant* SnapshotPageDocument::ApplyArgumentsOf(const std::vector<std::pair<std::string, std::string>>& writes) {
    if (writes.empty()) return nullptr;
    return ListArguments("writes", writes, &WriteVariant);
}

}  // namespace zel
