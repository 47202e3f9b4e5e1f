#pragma once
// The main window: 1100 x 800 where the screen has room for it (never larger than the monitor's
// work area), centred, resizable, a menu bar (File, Help) and the view; no toolbar, no status
// bar. Its title follows the page's project; closing it asks first while the project has unsaved
// changes (a request to end the program, SIGTERM, destroys the window without asking). The
// window keeps the page's files (app/gtk/project_files.h) and asks the page's questions about
// unsaved changes in its own box; the File menu's items run the page's own routes.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "app/gtk/project_files.h"
#include "app/gtk/project_watch.h"
#include "app/gtk/save_question.h"
#include "app/gtk/zel_seg_view_view.h"

namespace zel {

class CMainFrame {
public:
    static constexpr int kInitialWidth = 1100;
    static constexpr int kInitialHeight = 800;

    // Creates the window on `app` around `view` (which the frame then owns).
    CMainFrame(GtkApplication* app, std::unique_ptr<CZelSegViewView> view);
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    GtkWindow* Window() const { return m_window; }
    CZelSegViewView* View() const { return m_view.get(); }

    // The program's caption; the title is it alone for the project the page starts with, with
    // the project's name and an unsaved-changes mark before it otherwise (WindowTitle).
    void SetCaption(const char* caption);
    void ShowWindow();

    // Opens the project in `file` in the page once it has loaded (the command line's).
    void OpenProjectFile(GFile* file);

private:
    static void OnDestroy(GtkWidget* widget, gpointer self);
    static void OnWebViewClose(WebKitWebView* webView, gpointer self);
    static gboolean OnDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
    GtkWidget* CreateMenuBar();
    GtkWidget* CreateFileMenu(GtkAccelGroup* keys);
    static void OnRecentChosen(GtkRecentChooser* chooser, gpointer self);
    void SendToPage(const std::string& message);
    void AskPageQuestion(const bridge::SaveQuestionTexts& texts);
    void FitToScreen();
    void OnProjectState(const ProjectState& state);
    void AskToSave();
    void ShowTitle();

    GtkWindow* m_window = nullptr;
    std::unique_ptr<CZelSegViewView> m_view;
    std::unique_ptr<CProjectWatch> m_project;
    std::unique_ptr<CProjectFiles> m_files;
    std::unique_ptr<CSaveQuestion> m_question;  // on closing, and the page's before New and Open
    std::string m_caption;
    bool m_bCloseWhenSaved = false;  // the user chose Save on closing: close once the file is written
};

}  // namespace zel
