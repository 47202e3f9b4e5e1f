#include "app/gtk/open_address.h"

namespace zel {
namespace {

constexpr const char* kBrowserType = "text/html";

bool SchemeHasHandler(const std::string& address) {
    gchar* scheme = g_uri_parse_scheme(address.c_str());
    GAppInfo* handler = scheme != nullptr ? g_app_info_get_default_for_uri_scheme(scheme) : nullptr;
    g_free(scheme);
    if (handler == nullptr) return false;
    g_object_unref(handler);
    return true;
}

// The launch context of the display `parent` is on (start-up notification, screen).
GAppLaunchContext* LaunchContext(GtkWindow* parent) {
    GdkDisplay* display = parent != nullptr ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default();
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(display);
    gdk_app_launch_context_set_timestamp(context, gtk_get_current_event_time());
    return G_APP_LAUNCH_CONTEXT(context);
}

bool OpenInBrowser(GAppLaunchContext* context, const std::string& address) {
    GAppInfo* browser = g_app_info_get_default_for_type(kBrowserType, FALSE);
    if (browser == nullptr) return false;
    GList uris = {const_cast<gchar*>(address.c_str()), nullptr, nullptr};
    const bool opened = g_app_info_launch_uris(browser, &uris, context, nullptr) != FALSE;
    g_object_unref(browser);
    return opened;
}

}  // namespace

bool OpenAddress(GtkWindow* parent, const std::string& address, std::string& reason) {
    // GIO itself, as gtk_show_uri_on_window does without a parent window: given a parent, GTK
    // reports success at once and opens later, so a failure would never reach the user.
    GAppLaunchContext* context = LaunchContext(parent);
    GError* error = nullptr;
    bool opened = g_app_info_launch_default_for_uri(address.c_str(), context, &error) != FALSE;
    if (!opened) {
        reason = error != nullptr ? error->message : "";
        if (error != nullptr) g_error_free(error);
        opened = !SchemeHasHandler(address) && OpenInBrowser(context, address);
    }
    g_object_unref(context);
    return opened;
}

}  // namespace zel
