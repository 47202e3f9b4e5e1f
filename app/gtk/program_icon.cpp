/*
 * Decodes the carried picture bytes through a GdkPixbufLoader, optionally scaled to a square, and
 * logs any GLib error as a warning.
 */
#include "app/gtk/program_icon.h"

#include "app/page_files/page_files.h"

namespace zel {

GdkPixbuf* ProgramIcon(int pixels) {
    const auto bytes = PageFile("zel-segview.png");
    if (!bytes) return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    if (pixels > 0) gdk_pixbuf_loader_set_size(loader, pixels, pixels);
    GError* error = nullptr;
    const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes->data()), bytes->size(), &error) &&
                      gdk_pixbuf_loader_close(loader, &error);
    GdkPixbuf* icon = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The loader owns its pixbuf; this extra reference lets the pixbuf outlive the loader's unref
    // below.
    if (icon != nullptr) g_object_ref(icon);
    if (error != nullptr) {
        g_warning("application icon: %s", error->message);
        g_error_free(error);
        // When the write failed, the && skipped the close, so the loader is closed here before it
        // is freed.
        if (!read) gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return icon;
}

}  // namespace zel
