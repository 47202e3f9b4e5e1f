#pragma once
// The main window: 1100 x 800, centred, a menu bar and the view; no toolbar, no status bar.

#include <gtk/gtk.h>

#include <memory>

#include "app/zel_seg_view_view.h"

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

    // The caption is the given text alone: it never carries a document title.
    void SetCaption(const char* caption);
    void ShowWindow();

private:
    static void OnDestroy(GtkWidget* widget, gpointer self);
    static void OnWebViewClose(WebKitWebView* webView, gpointer self);
    GtkWidget* CreateMenuBar();

    GtkWindow* m_window = nullptr;
    std::unique_ptr<CZelSegViewView> m_view;
};

}  // namespace zel
