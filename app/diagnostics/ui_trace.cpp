#include "app/diagnostics/ui_trace.h"

#include <json-glib/json-glib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace zel {
namespace {

// Writes the builder's object as one line: zel-ui {...}.
void Write(JsonBuilder* builder) {
    JsonNode* root = json_builder_get_root(builder);
    gchar* text = json_to_string(root, FALSE);
    std::fprintf(stderr, "zel-ui %s\n", text);
    g_free(text);
    json_node_unref(root);
}

// Where `widget` is in its window: "at": [x, y, width, height].
void AddPlace(JsonBuilder* builder, GtkWidget* widget) {
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
    json_builder_set_member_name(builder, "at");
    json_builder_begin_array(builder);
    for (const int value : {x, y, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)}) {
        json_builder_add_int_value(builder, value);
    }
    json_builder_end_array(builder);
}

// Opens one item of a window's content, {"kind": text, ...}; the caller adds the rest and ends it.
void BeginItem(JsonBuilder* builder, const char* kind, const char* text) {
    json_builder_begin_object(builder);
    json_builder_set_member_name(builder, kind);
    json_builder_add_string_value(builder, text);
}

// The window's content in drawing order: {"label":text}, {"button":text, "enabled":bool} (with
// "checked":bool for radio and check buttons), {"group":caption} before what the group holds,
// {"image":[w,h]}, each with its place.
void Describe(JsonBuilder* builder, GtkWidget* widget) {
    if (!gtk_widget_get_visible(widget)) return;
    if (GTK_IS_LABEL(widget)) {
        BeginItem(builder, "label", gtk_label_get_text(GTK_LABEL(widget)));
        // A mnemonic shows as its key's name: "a" for "_About...".
        const guint mnemonic = gtk_label_get_mnemonic_keyval(GTK_LABEL(widget));
        const gchar* key = mnemonic != GDK_KEY_VoidSymbol ? gdk_keyval_name(gdk_keyval_to_lower(mnemonic)) : nullptr;
        if (key != nullptr) {
            json_builder_set_member_name(builder, "mnemonic");
            json_builder_add_string_value(builder, key);
        }
        AddPlace(builder, widget);
        json_builder_end_object(builder);
    } else if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) != nullptr) {
        BeginItem(builder, "button", gtk_button_get_label(GTK_BUTTON(widget)));
        json_builder_set_member_name(builder, "enabled");
        json_builder_add_boolean_value(builder, gtk_widget_is_sensitive(widget));
        if (GTK_IS_TOGGLE_BUTTON(widget)) {
            json_builder_set_member_name(builder, "checked");
            json_builder_add_boolean_value(builder, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)));
        }
        AddPlace(builder, widget);
        json_builder_end_object(builder);
    } else if (GTK_IS_FRAME(widget) && gtk_frame_get_label(GTK_FRAME(widget)) != nullptr) {
        // A group box: its caption, then what it holds.
        BeginItem(builder, "group", gtk_frame_get_label(GTK_FRAME(widget)));
        AddPlace(builder, widget);
        json_builder_end_object(builder);
    } else if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_PIXBUF) {
        GdkPixbuf* pixbuf = gtk_image_get_pixbuf(GTK_IMAGE(widget));
        json_builder_begin_object(builder);
        json_builder_set_member_name(builder, "image");
        json_builder_begin_array(builder);
        json_builder_add_int_value(builder, gdk_pixbuf_get_width(pixbuf));
        json_builder_add_int_value(builder, gdk_pixbuf_get_height(pixbuf));
        json_builder_end_array(builder);
        AddPlace(builder, widget);
        json_builder_end_object(builder);
    }
    // A button's own label is described with the button, a group's caption with the group.
    if (GTK_IS_CONTAINER(widget) && !GTK_IS_BUTTON(widget)) {
        GtkWidget* caption = GTK_IS_FRAME(widget) ? gtk_frame_get_label_widget(GTK_FRAME(widget)) : nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr; child = child->next) {
            if (child->data != caption) Describe(builder, GTK_WIDGET(child->data));
        }
        g_list_free(children);
    }
}

gboolean OnMap(GSignalInvocationHint* /*hint*/, guint count, const GValue* values, gpointer /*data*/) {
    if (count < 1) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_WINDOW(object)) return TRUE;
    const gchar* title = gtk_window_get_title(GTK_WINDOW(object));
    JsonBuilder* builder = json_builder_new();
    json_builder_begin_object(builder);
    json_builder_set_member_name(builder, "window");
    json_builder_add_string_value(builder, title != nullptr ? title : "");
    json_builder_set_member_name(builder, "popup");
    json_builder_add_boolean_value(builder, gtk_window_get_window_type(GTK_WINDOW(object)) == GTK_WINDOW_POPUP);
    json_builder_set_member_name(builder, "content");
    json_builder_begin_array(builder);
    Describe(builder, GTK_WIDGET(object));
    json_builder_end_array(builder);
    json_builder_end_object(builder);
    Write(builder);
    g_object_unref(builder);
    return TRUE;  // stay installed
}

}  // namespace

bool UiTraceOn() {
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
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, &OnMap, nullptr, nullptr);
}

void TraceLinkLook(std::string_view address, LinkColour colour, bool underlined) {
    if (!UiTraceOn()) return;
    const std::string addressText(address);
    JsonBuilder* builder = json_builder_new();
    json_builder_begin_object(builder);
    json_builder_set_member_name(builder, "link");
    json_builder_add_string_value(builder, addressText.c_str());
    json_builder_set_member_name(builder, "colour");
    json_builder_add_string_value(builder, ColourText(colour).c_str());
    json_builder_set_member_name(builder, "underline");
    json_builder_add_boolean_value(builder, underlined);
    json_builder_end_object(builder);
    Write(builder);
    g_object_unref(builder);
}

}  // namespace zel
