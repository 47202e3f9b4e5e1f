#pragma once
// The application object: start-up, the main window, the document and the view.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/gtk/main_frame.h"
#include "app/gtk/quit_request.h"
#include "app/gtk/zel_seg_view_doc.h"

namespace zel {

class CZelSegViewApp {
public:
    CZelSegViewApp();
    ~CZelSegViewApp();
    CZelSegViewApp(const CZelSegViewApp&) = delete;
    CZelSegViewApp& operator=(const CZelSegViewApp&) = delete;

    // Runs the program; returns its exit status.
    int Run(int argc, char** argv);

private:
    static void OnActivate(GApplication* app, gpointer self);
    static void OnOpen(GApplication* app, GFile** files, gint count, const gchar* hint, gpointer self);
    static gboolean OnQuitSignal(gpointer self);
    static void OnAppAbout(GSimpleAction* action, GVariant* parameter, gpointer self);
    static WebKitWebView* OnCreateWebView(WebKitAutomationSession* session, gpointer self);
    static void OnAutomationStarted(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
    bool InitInstance();

    GtkApplication* m_app = nullptr;
    WebKitWebContext* m_context = nullptr;
    // Only with --automation: the web context then lets a WebDriver session drive the view.
    gboolean m_automation = FALSE;
    std::unique_ptr<CZelSegViewDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    CQuitRequest m_quit;
};

}  // namespace zel
