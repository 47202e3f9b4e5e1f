#pragma once
// The view: one WebKit web view showing the page from the program's resources, and the mirror
// timer whose tick reads and writes the page's bridge elements.

#include <webkit2/webkit2.h>

#include "mirror/mirror_tick.h"

namespace zel {

class CZelSegViewView {
public:
    // Creates the web view on `context`; `automation` marks it as controlled by automation.
    CZelSegViewView(WebKitWebContext* context, bool automation);
    ~CZelSegViewView();
    CZelSegViewView(const CZelSegViewView&) = delete;
    CZelSegViewView& operator=(const CZelSegViewView&) = delete;

    GtkWidget* Widget() const { return GTK_WIDGET(m_webView); }
    WebKitWebView* WebView() const { return m_webView; }

    // Starts timer 1 at 100 ms and loads the page from resource 1007.
    void OnInitialUpdate();

private:
    // Starting the timer again only changes its period.
    void SetTimer(unsigned periodMs);
    void KillTimer();
    static gboolean OnTimer(gpointer self);
    void RunTick();
    static void OnSnapshot(GObject* source, GAsyncResult* result, gpointer self);
    static void OnApplied(GObject* source, GAsyncResult* result, gpointer self);
    void EndTick();

    WebKitWebView* m_webView = nullptr;  // owned: a reference is held until destruction
    GCancellable* m_cancellable = nullptr;
    guint m_timerSource = 0;
    unsigned m_timerPeriodMs = 0;
    bool m_bBusy = false;
    CMirrorTick m_tick;
};

}  // namespace zel
