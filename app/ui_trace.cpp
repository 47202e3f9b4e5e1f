/*
 * When tracing is on, writes one JSON line to stderr for each GTK window as it maps, listing its
 * visible labels, labelled buttons and pixbuf images with their positions, and one line per link
 * look reported through TraceLinkLook. InstallUiTrace hooks "map" on all widgets; the hook keeps
 * only windows and walks each one's widget tree depth-first.
 */
#include "app/ui_trace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/json_text.h"

namespace zel {
namespace {

void Write(const std::string& object) { std::fprintf(stderr, "zel-ui %s\n", object.c_str()); }

// Where `widget` is in its window: ,"at":[x,y,width,height].
std::string Place(GtkWidget* widget) {
    int x = 0;
    int y = 0;
    // Coordinates are relative to the toplevel's origin; when they cannot be translated, x and y
    // keep their starting 0.
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
    return ",\"at\":[" + std::to_string(x) + "," + std::to_string(y) + "," +
           std::to_string(gtk_widget_get_allocated_width(widget)) + "," +
           std::to_string(gtk_widget_get_allocated_height(widget)) + "]";
}

// The window's content in drawing order: {"label":text}, {"button":text}, {"image":[w,h]}, each
// with its place.
void Describe(GtkWidget* widget, std::string& items) {
    std::string item;
    if (GTK_IS_LABEL(widget)) {
        // A mnemonic shows as its key's name: "a" for "_About...".
        const guint mnemonic = gtk_label_get_mnemonic_keyval(GTK_LABEL(widget));
        // VoidSymbol means the label has no mnemonic; otherwise the keyval is lowered, so "_About"
        // and "_ABOUT" both trace as "a".
        const gchar* key = mnemonic != GDK_KEY_VoidSymbol ? gdk_keyval_name(gdk_keyval_to_lower(mnemonic)) : nullptr;
        item = "{\"label\":" + JsonQuote(gtk_label_get_text(GTK_LABEL(widget))) +
               (key != nullptr ? ",\"mnemonic\":" + JsonQuote(key) : std::string()) + Place(widget) + "}";
    } else if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) != nullptr) {
        item = "{\"button\":" + JsonQuote(gtk_button_get_label(GTK_BUTTON(widget))) + Place(widget) + "}";
    } else if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_PIXBUF) {
        GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(widget));
        item = "{\"image\":[" + std::to_string(gdk_pixbuf_get_width(pixbuf)) + "," +
               std::to_string(gdk_pixbuf_get_height(pixbuf)) + "]" + Place(widget) + "}";
    }
    // Commas go only between items, so items stays a valid JSON array body; widgets of no traced
    // kind add nothing but are still walked below.
    if (!item.empty() && gtk_widget_get_visible(widget)) items += (items.empty() ? "" : ",") + item;
    // A button's own label is described with the button.
    if (GTK_IS_CONTAINER(widget) && !GTK_IS_BUTTON(widget)) {
        // The caller owns the returned list, so only its links are freed below, not the widgets.
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr; child = child->next) {
            if (gtk_widget_get_visible(GTK_WIDGET(child->data))) Describe(GTK_WIDGET(child->data), items);
        }
        g_list_free(children);
    }
}

gboolean OnMap(GSignalInvocationHint* /*hint*/, guint count, const GValue* values, gpointer /*data*/) {
    // values[0] is the widget emitting "map"; the hook fires for every widget, so anything but a
    // window passes untouched.
    if (count < 1) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_WINDOW(object)) return TRUE;
    const gchar* title = gtk_window_get_title(GTK_WINDOW(object));
    const bool popup = gtk_window_get_window_type(GTK_WINDOW(object)) == GTK_WINDOW_POPUP;
    std::string items;
    Describe(GTK_WIDGET(object), items);
    Write("{\"window\":" + JsonQuote(title != nullptr ? title : "") + ",\"popup\":" + (popup ? "true" : "false") +
          ",\"content\":[" + items + "]}");
    return TRUE;  // stay installed
}

}  // namespace

bool UiTraceOn() {
    // Initialised once on first call, so the variable is read once per process; any non-empty
    // value but "0" turns tracing on.
    static const bool on = [] {
        const char* value = g_getenv(kUiTraceVariable);
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return on;
}

void InstallUiTrace() {
    if (!UiTraceOn()) return;
    // The class defines the signal: it must be loaded before the signal can be looked up.
    g_type_class_ref(GTK_TYPE_WIDGET);
    // Detail 0 hooks every "map" emission of every widget; each call adds another hook, and each
    // hook writes its own line per window.
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, &OnMap, nullptr, nullptr);
}

void TraceLinkLook(std::string_view address, LinkColour colour, bool underlined) {
    if (!UiTraceOn()) return;
    Write("{\"link\":" + JsonQuote(address) + ",\"colour\":\"" + ColourText(colour) +
          "\",\"underline\":" + (underlined ? "true" : "false") + "}");
}

}  // namespace zel
