#include "app/main_frame.h"

#include <utility>

namespace zel {

CMainFrame::CMainFrame(GtkApplication* app, std::unique_ptr<CZelSegViewView> view)
    : m_view(std::move(view)) {
    m_window = GTK_WINDOW(gtk_application_window_new(app));
    g_object_ref(m_window);
    gtk_window_set_default_size(m_window, kInitialWidth, kInitialHeight);
    gtk_window_set_position(m_window, GTK_WIN_POS_CENTER);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), CreateMenuBar(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), m_view->Widget(), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(m_window), box);
    gtk_widget_show_all(box);

    g_signal_connect(m_window, "destroy", G_CALLBACK(&CMainFrame::OnDestroy), this);
    g_signal_connect(m_view->WebView(), "close", G_CALLBACK(&CMainFrame::OnWebViewClose), this);
}

CMainFrame::~CMainFrame() {
    if (m_view) g_signal_handlers_disconnect_by_data(m_view->WebView(), this);
    if (m_window != nullptr) {
        g_signal_handlers_disconnect_by_data(m_window, this);
        gtk_widget_destroy(GTK_WIDGET(m_window));
        g_object_unref(m_window);
    }
}

GtkWidget* CMainFrame::CreateMenuBar() {
    // Menu 1001: one popup "&Help" with one item "&About...", which the application handles.
    GtkWidget* menuBar = gtk_menu_bar_new();
    GtkWidget* help = gtk_menu_item_new_with_mnemonic("_Help");
    GtkWidget* helpMenu = gtk_menu_new();
    GtkWidget* about = gtk_menu_item_new_with_mnemonic("_About...");
    gtk_actionable_set_action_name(GTK_ACTIONABLE(about), "app.about");
    gtk_menu_shell_append(GTK_MENU_SHELL(helpMenu), about);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(help), helpMenu);
    gtk_menu_shell_append(GTK_MENU_SHELL(menuBar), help);
    return menuBar;
}

void CMainFrame::SetCaption(const char* caption) { gtk_window_set_title(m_window, caption); }

void CMainFrame::ShowWindow() { gtk_widget_show(GTK_WIDGET(m_window)); }

void CMainFrame::OnWebViewClose(WebKitWebView* /*webView*/, gpointer self) {
    // The page's window is to close (an automation session that started the program was deleted,
    // or the page called window.close()): close the main window as a browser closes its tab, so
    // the normal shutdown runs and the program ends.
    gtk_window_close(static_cast<CMainFrame*>(self)->m_window);
}

void CMainFrame::OnDestroy(GtkWidget* /*widget*/, gpointer self) {
    // Closing the main window destroys the view first: its timer stops with it.
    static_cast<CMainFrame*>(self)->m_view.reset();
}

}  // namespace zel
