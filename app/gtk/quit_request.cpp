#include "app/gtk/quit_request.h"

namespace zel {
namespace {

// The menu shell a menu belongs to at the top: the menu bar of a pull-down menu, or the menu
// itself for a menu that popped up on its own.
GtkMenuShell* TopShell(GtkMenu* menu) {
    GtkMenuShell* shell = GTK_MENU_SHELL(menu);
    while (GTK_IS_MENU(shell)) {
        GtkWidget* item = gtk_menu_get_attach_widget(GTK_MENU(shell));
        GtkWidget* parent = item != nullptr && GTK_IS_MENU_ITEM(item) ? gtk_widget_get_parent(item) : nullptr;
        if (parent == nullptr || !GTK_IS_MENU_SHELL(parent)) break;
        shell = GTK_MENU_SHELL(parent);
    }
    return shell;
}

// Menus, dialogs: `looks` counts how often open dialogs were answered already.
void EndWhatIsOpen(unsigned looks) {
    // Referenced: answering or destroying one window may destroy others.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) g_object_ref(item->data);
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(window)) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (child != nullptr && GTK_IS_MENU(child)) {
            gtk_menu_shell_cancel(TopShell(GTK_MENU(child)));
        } else if (GTK_IS_DIALOG(window)) {
            if (looks < 2) {
                gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
            } else {
                gtk_widget_destroy(window);
            }
        }
    }
    g_list_free_full(windows, g_object_unref);
}

}  // namespace

CQuitRequest::~CQuitRequest() {
    if (m_source != 0) g_source_remove(m_source);
    if (m_mainWindow != nullptr) g_object_unref(m_mainWindow);
}

void CQuitRequest::Start(GtkWindow* mainWindow) {
    if (m_source != 0) return;
    m_mainWindow = GTK_WINDOW(g_object_ref(mainWindow));
    m_looks = 0;
    EndWhatIsOpen(m_looks++);
    m_source = g_timeout_add(kLookAgainMs, &CQuitRequest::OnLookAgain, this);
}

gboolean CQuitRequest::OnLookAgain(gpointer self) {
    auto* request = static_cast<CQuitRequest*>(self);
    // Dispatched from the main loop itself: no modal loop is running below this call.
    if (g_main_depth() > 1) {
        EndWhatIsOpen(request->m_looks++);
        return G_SOURCE_CONTINUE;
    }
    request->m_source = 0;
    GtkWindow* mainWindow = request->m_mainWindow;
    request->m_mainWindow = nullptr;
    EndWhatIsOpen(request->m_looks);
    gtk_widget_destroy(GTK_WIDGET(mainWindow));
    g_object_unref(mainWindow);
    return G_SOURCE_REMOVE;
}

}  // namespace zel
