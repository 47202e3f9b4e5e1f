#include "app/gtk/main_frame.h"

#include <algorithm>
#include <utility>

#include "app/bridge/bridge_messages.h"
#include "app/dialogs/string_table.h"
#include "app/gtk/project_opener.h"
#include "app/project/file_places.h"

namespace zel {
namespace {

// The File menu: each item's label, keys (0: none) and the page's route it runs.
struct FileItem {
    const char* label;
    guint key;
    GdkModifierType modifiers;
    const char* command;  // menuCommand; null: Open Recent's submenu, or Quit
};
constexpr GdkModifierType kCtrl = GDK_CONTROL_MASK;
constexpr GdkModifierType kCtrlShift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
const FileItem kFileItems[] = {
    {"_New", GDK_KEY_n, kCtrl, "new"},
    {"_Open...", GDK_KEY_o, kCtrl, "open"},
    {"Open _Recent", 0, kCtrl, nullptr},
    {"_Save", GDK_KEY_s, kCtrl, "save"},
    {"Save _As...", GDK_KEY_s, kCtrlShift, "saveAs"},
    {"Generate _header", 0, kCtrl, "header"},
    {"_Export picture...", 0, kCtrl, "picture"},
    {"_Quit", GDK_KEY_q, kCtrl, nullptr},
};
constexpr const char* kCommandKey = "zel-command";

// The question on closing: its texts as the program's own.
bridge::SaveQuestionTexts CloseQuestion(const std::string& projectName) {
    return {"Save changes to the project \"" + projectName + "\" before closing?",
            "If you close without saving, the changes are lost.", "_Save", "Close _without Saving", "_Cancel"};
}

const char* AnswerText(SaveAnswer answer) {
    switch (answer) {
        case SaveAnswer::Save: return "save";
        case SaveAnswer::Discard: return "discard";
        case SaveAnswer::Cancel: break;
    }
    return "cancel";
}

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
    m_files = std::make_unique<CProjectFiles>(m_window, [this](const std::string& message) { SendToPage(message); });
    m_question = std::make_unique<CSaveQuestion>(m_window);
    bridge::CBridgeHost::Window hooks = m_project->Hooks();
    hooks.saveFile = [this](const bridge::SaveFileRequest& request) { m_files->Save(request); };
    hooks.openFile = [this](bool recent) { m_files->Open(recent); };
    hooks.projectOpened = [this](bool loaded) { m_files->Opened(loaded); };
    hooks.askToSave = [this](const bridge::SaveQuestionTexts& texts) { AskPageQuestion(texts); };
    m_view->SetWindow(std::move(hooks));
    g_signal_connect(m_window, "destroy", G_CALLBACK(&CMainFrame::OnDestroy), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(&CMainFrame::OnDeleteEvent), this);
    g_signal_connect(m_view->WebView(), "close", G_CALLBACK(&CMainFrame::OnWebViewClose), this);
}

CMainFrame::~CMainFrame() {
    m_question.reset();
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
    // Menu 1001: "&File" with the page's file routes, and "&Help" with "&About...", which the
    // application handles.
    GtkAccelGroup* keys = gtk_accel_group_new();
    gtk_window_add_accel_group(m_window, keys);
    GtkWidget* menuBar = gtk_menu_bar_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menuBar), CreateFileMenu(keys));
    g_object_unref(keys);
    GtkWidget* help = gtk_menu_item_new_with_mnemonic("_Help");
    GtkWidget* helpMenu = gtk_menu_new();
    GtkWidget* about = gtk_menu_item_new_with_mnemonic("_About...");
    gtk_actionable_set_action_name(GTK_ACTIONABLE(about), "app.about");
    gtk_menu_shell_append(GTK_MENU_SHELL(helpMenu), about);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(help), helpMenu);
    gtk_menu_shell_append(GTK_MENU_SHELL(menuBar), help);
    return menuBar;
}

GtkWidget* CMainFrame::CreateFileMenu(GtkAccelGroup* keys) {
    GtkWidget* file = gtk_menu_item_new_with_mnemonic("_File");
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), keys);
    for (const FileItem& entry : kFileItems) {
        const std::string_view label = entry.label;
        // Groups: opening, saving, the files made from the project, quitting.
        if (label == "_Save" || label == "Generate _header" || label == "_Quit") {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        }
        GtkWidget* item = gtk_menu_item_new_with_mnemonic(entry.label);
        if (entry.key != 0) gtk_widget_add_accelerator(item, "activate", keys, entry.key, entry.modifiers, GTK_ACCEL_VISIBLE);
        if (entry.command != nullptr) {
            g_object_set_data(G_OBJECT(item), kCommandKey, const_cast<char*>(entry.command));
            g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer self) {
                const auto* command = static_cast<const char*>(g_object_get_data(G_OBJECT(activated), kCommandKey));
                static_cast<CMainFrame*>(self)->SendToPage(bridge::MenuCommandMessage(command));
            }), this);
        } else if (label == "_Quit") {
            // Quit closes the window as its close button does: unsaved changes are asked about.
            g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer self) {
                gtk_window_close(static_cast<CMainFrame*>(self)->m_window);
            }), this);
        } else {
            // Open Recent: the desktop's recent projects, the newest first.
            GtkRecentFilter* filter = gtk_recent_filter_new();
            gtk_recent_filter_add_pattern(filter, "*.zlp");
            GtkWidget* recent = gtk_recent_chooser_menu_new_for_manager(gtk_recent_manager_get_default());
            GtkRecentChooser* chooser = GTK_RECENT_CHOOSER(recent);
            gtk_recent_chooser_add_filter(chooser, filter);
            gtk_recent_chooser_set_limit(chooser, kRecentProjects);
            gtk_recent_chooser_set_sort_type(chooser, GTK_RECENT_SORT_MRU);
            gtk_recent_chooser_set_local_only(chooser, TRUE);
            gtk_recent_chooser_set_show_not_found(chooser, FALSE);
            gtk_recent_chooser_set_show_tips(chooser, TRUE);
            g_signal_connect(recent, "item-activated", G_CALLBACK(&CMainFrame::OnRecentChosen), this);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), recent);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(file), menu);
    return file;
}

void CMainFrame::OnRecentChosen(GtkRecentChooser* chooser, gpointer self) {
    auto* frame = static_cast<CMainFrame*>(self);
    gchar* uri = gtk_recent_chooser_get_current_uri(chooser);
    if (uri == nullptr) return;
    frame->m_files->ChooseRecent(uri);
    g_free(uri);
    frame->SendToPage(bridge::MenuCommandMessage("openRecent"));
}

void CMainFrame::SendToPage(const std::string& message) {
    if (m_view && m_view->Host() != nullptr) m_view->Host()->Send(message);
}

void CMainFrame::AskPageQuestion(const bridge::SaveQuestionTexts& texts) {
    m_question->Ask(texts, [this](SaveAnswer answer) { SendToPage(bridge::SaveQuestionAnswerMessage(AnswerText(answer))); });
}

void CMainFrame::OpenProjectFile(GFile* file) {
    if (!m_view) return;
    m_files->HandedOver(file);
    OpenProjectWhenPageListens(*m_view, file);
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
    m_question->Ask(CloseQuestion(m_project->State().name), [this](SaveAnswer answer) {
        if (answer == SaveAnswer::Discard) {
            gtk_widget_destroy(GTK_WIDGET(m_window));
        } else if (answer == SaveAnswer::Save) {
            if (!m_project || !m_view || m_view->Host() == nullptr) return;
            m_bCloseWhenSaved = true;
            m_project->Save(*m_view->Host(), [this](bool offered) {
                if (!offered) m_bCloseWhenSaved = false;
            });
        }
        // Cancel, or the question's own window closed: nothing changes.
    });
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
