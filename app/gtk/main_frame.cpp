#include "app/gtk/main_frame.h"

#include <algorithm>
#include <utility>

#include "app/dialogs/string_table.h"

namespace zel {
namespace {

enum SaveAnswer { kSave = GTK_RESPONSE_YES, kDiscard = GTK_RESPONSE_NO };

// Destroys `window` from the main loop: the caller may be running inside something the
// destruction frees (the project watch's listener).
void DestroyLater(GtkWindow* window) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer widget) {
            gtk_widget_destroy(GTK_WIDGET(widget));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(window), g_object_unref);
}

}  // namespace

CMainFrame::CMainFrame(GtkApplication* app, std::unique_ptr<CZelSegViewView> view)
    : m_view(std::move(view)) {
    m_window = GTK_WINDOW(gtk_application_window_new(app));
    g_object_ref(m_window);
    FitToScreen();
    gtk_window_set_position(m_window, GTK_WIN_POS_CENTER);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), CreateMenuBar(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), m_view->Widget(), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(m_window), box);
    gtk_widget_show_all(box);

    m_project = std::make_unique<CProjectWatch>([this](const ProjectState& state) { OnProjectState(state); });
    m_view->SetWindow(m_project->Hooks());
    g_signal_connect(m_window, "destroy", G_CALLBACK(&CMainFrame::OnDestroy), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(&CMainFrame::OnDeleteEvent), this);
    g_signal_connect(m_view->WebView(), "close", G_CALLBACK(&CMainFrame::OnWebViewClose), this);
}

CMainFrame::~CMainFrame() {
    if (m_saveQuestion != nullptr) gtk_widget_destroy(m_saveQuestion);
    m_project.reset();
    if (m_view) g_signal_handlers_disconnect_by_data(m_view->WebView(), this);
    if (m_window != nullptr) {
        g_signal_handlers_disconnect_by_data(m_window, this);
        gtk_widget_destroy(GTK_WIDGET(m_window));
        g_object_unref(m_window);
    }
}

void CMainFrame::FitToScreen() {
    // The monitor the window will be centred on is not known before it shows: the primary one (or
    // the first) stands for it. A small screen gets the whole work area, not a window whose bottom
    // lies off the screen.
    int width = kInitialWidth;
    int height = kInitialHeight;
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
    if (monitor == nullptr && display != nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor != nullptr) {
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        width = std::min(width, area.width);
        height = std::min(height, area.height);
    }
    gtk_window_set_default_size(m_window, width, height);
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

void CMainFrame::SetCaption(const char* caption) {
    m_caption = caption;
    ShowTitle();
}

void CMainFrame::ShowTitle() {
    if (m_project) gtk_window_set_title(m_window, WindowTitle(m_caption, m_project->State()).c_str());
}

void CMainFrame::ShowWindow() { gtk_widget_show(GTK_WIDGET(m_window)); }

void CMainFrame::OnProjectState(const ProjectState& state) {
    ShowTitle();
    if (!m_bCloseWhenSaved) return;
    if (!state.unsaved) {
        // Saved: the close the user asked for goes on.
        m_bCloseWhenSaved = false;
        DestroyLater(m_window);
    } else if (!state.saving) {
        // The save was cancelled or failed: the window stays, with the changes.
        m_bCloseWhenSaved = false;
    }
}

gboolean CMainFrame::OnDeleteEvent(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) {
    auto* frame = static_cast<CMainFrame*>(self);
    if (!frame->m_project || !frame->m_project->State().unsaved) return FALSE;
    frame->AskToSave();
    return TRUE;  // the window stays until the question is answered
}

void CMainFrame::AskToSave() {
    if (m_saveQuestion != nullptr) {
        gtk_window_present(GTK_WINDOW(m_saveQuestion));
        return;
    }
    const ProjectState& state = m_project->State();
    m_saveQuestion = gtk_message_dialog_new(m_window, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                            "Save changes to the project \"%s\" before closing?", state.name.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(m_saveQuestion),
                                             "If you close without saving, the changes are lost.");
    gtk_window_set_title(GTK_WINDOW(m_saveQuestion), LoadStringText(AFX_IDS_APP_TITLE, "AFX_IDS_APP_TITLE").c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(m_saveQuestion), "Close _without Saving", kDiscard, "_Cancel",
                           GTK_RESPONSE_CANCEL, "_Save", kSave, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(m_saveQuestion), kSave);
    g_signal_connect(m_saveQuestion, "response", G_CALLBACK(&CMainFrame::OnSaveQuestionAnswered), this);
    gtk_widget_show(m_saveQuestion);
}

void CMainFrame::OnSaveQuestionAnswered(GtkDialog* dialog, gint response, gpointer self) {
    auto* frame = static_cast<CMainFrame*>(self);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    frame->m_saveQuestion = nullptr;
    if (response == kDiscard) {
        gtk_widget_destroy(GTK_WIDGET(frame->m_window));
    } else if (response == kSave) {
        if (!frame->m_project || !frame->m_view || frame->m_view->Host() == nullptr) return;
        frame->m_bCloseWhenSaved = true;
        frame->m_project->Save(*frame->m_view->Host(), [frame](bool offered) {
            if (!offered) frame->m_bCloseWhenSaved = false;
        });
    }
    // Cancel, or the question's own window closed: nothing changes.
}

void CMainFrame::OnWebViewClose(WebKitWebView* /*webView*/, gpointer self) {
    // The page's window is to close (an automation session that started the program was deleted,
    // or the page called window.close()): the main window goes as a browser's tab does, without a
    // question, so the normal shutdown runs and the program ends.
    gtk_widget_destroy(GTK_WIDGET(static_cast<CMainFrame*>(self)->m_window));
}

void CMainFrame::OnDestroy(GtkWidget* /*widget*/, gpointer self) {
    // Closing the main window destroys the view first: its timer stops with it.
    auto* frame = static_cast<CMainFrame*>(self);
    frame->m_project.reset();
    frame->m_view.reset();
}

}  // namespace zel
