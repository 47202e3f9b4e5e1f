#pragma once
// The view: one WebKit web view showing the page from the program's resources, and the host's
// side of the bridge (app/bridge/bridge_host.h) on the WebKit carrier: the live view's mirror runs
// on a thread of its own, so the window never waits on an adapter, and only plain data travels
// between it and the page. The adapter choice the session asks for is the GTK dialog, shown here,
// modal over the window, while the mirror thread waits (app/gtk/main_thread_dialog.h).

#include <webkit2/webkit2.h>

#include <memory>

#include "app/bridge/bridge_host.h"
#include "app/gtk/dialog_zel_link_select.h"
#include "app/gtk/main_thread_dialog.h"
#include "app/gtk/webkit_carrier.h"

namespace zel {

class CZelSegViewView final {
public:
    // Creates the web view on `context`; `automation` marks it as controlled by automation.
    CZelSegViewView(WebKitWebContext* context, bool automation);
    ~CZelSegViewView();
    CZelSegViewView(const CZelSegViewView&) = delete;
    CZelSegViewView& operator=(const CZelSegViewView&) = delete;

    // The view showing `webView`, while it lives (null once it is being destroyed).
    static CZelSegViewView* Of(WebKitWebView* webView);

    GtkWidget* Widget() const { return GTK_WIDGET(m_webView); }
    WebKitWebView* WebView() const { return m_webView; }

    // Starts the mirror (its timer at 100 ms) and loads the page from resource 1007. The view is
    // in its window by then: the adapter selection dialog is modal over that window.
    void OnInitialUpdate();

    // The bridge to the page (null before OnInitialUpdate and after the view's destruction began).
    bridge::CBridgeHost* Host() const { return m_host.get(); }
    // What the window hears of the page; set before OnInitialUpdate.
    void SetWindow(bridge::CBridgeHost::Window window) { m_window = std::move(window); }

    // The current period of the mirror's timer (0: stopped).
    unsigned TimerPeriodMs() const { return m_host ? m_host->Mirror().TimerPeriodMs() : 0; }

private:
    // The destroy handling: the mirror thread told to restore the mirrored target and end, waited
    // for one second at most; the dialog and the bridge let go of the view.
    void OnDestroy();

    WebKitWebView* m_webView = nullptr;  // owned: a reference is held until destruction
    bridge::CBridgeHost::Window m_window;
    std::unique_ptr<CDialogZelLinkSelect> m_selectDialog;  // outlives every question of the mirror
    std::shared_ptr<CMainThreadDialog> m_dialog;
    std::unique_ptr<CWebKitCarrier> m_carrier;
    std::unique_ptr<bridge::CBridgeHost> m_host;
};

}  // namespace zel
