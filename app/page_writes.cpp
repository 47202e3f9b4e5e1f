#include "app/page_writes.h"

#include <string>
#include <string_view>

namespace zel {
namespace {

// A string GVariant of `text`, made valid UTF-8 first (GVariant strings must be).
GVariant* StringVariant(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    GVariant* variant = g_variant_new_string(valid);
    g_free(valid);
    return variant;
}

GVariant* WriteVariant(const std::pair<std::string, std::string>& write) {
    GVariantBuilder entry;
    g_variant_builder_init(&entry, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&entry, "{sv}", "id", StringVariant(write.first));
    g_variant_builder_add(&entry, "{sv}", "text", StringVariant(write.second));
    return g_variant_builder_end(&entry);
}

}  // namespace

const char* ApplyPageWritesFunction() {
    // textContent: the value is always text, never parsed as markup.
    return "for (let i = 0; i < count; i++) {"
           " const w = writes[i];"
           " const e = document.getElementById(w.id);"
           " if (e) e.textContent = w.text; }";
}

GVariant* PageWritesArguments(const PageWrites& writes) {
    if (writes.empty()) return nullptr;
    // GVariant dictionaries are what a function call takes (not arrays), so the list travels as a
    // dictionary keyed by position, with its count beside it.
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE_VARDICT);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        g_variant_builder_add(&list, "{sv}", std::to_string(i).c_str(), WriteVariant(writes[i]));
    }
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "count", g_variant_new_uint32(static_cast<guint32>(writes.size())));
    g_variant_builder_add(&arguments, "{sv}", "writes", g_variant_builder_end(&list));
    return g_variant_ref_sink(g_variant_builder_end(&arguments));
}

}  // namespace zel
