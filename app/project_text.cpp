/*
 * Drops a leading UTF-8 byte-order mark, then has GLib replace the invalid bytes, so the result is
 * valid UTF-8.
 */
#include "app/project_text.h"

#include <glib.h>

namespace zel {

std::string ProjectText(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    std::string text = valid;
    g_free(valid);
    return text;
}

}  // namespace zel
