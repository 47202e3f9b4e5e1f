#pragma once
// The view: one WebKit web view showing the page from the program's resources, and the host's
// side of the bridge (app/bridge/bridge_host.h) on the WebKit carrier: the live view's mirror runs
// on a thread of its own, so the window never waits on an adapter, and only plain data travels
// between it and the page. The adapter choice the session asks for is the GTK dialog, shown here,
// modal over the window, while the mirror thread probes the pointed adapter and waits for the
// answer (app/gtk/dialog_zel_link_select.h).

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/bridge/bridge_host.h"
#include "app/gtk/dialog_zel_link_select.h"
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

    // Runs `task` once the page now loading takes messages: at once when it has spoken since its
    // load started (its script runs and hears the bridge), else when it first speaks.
    void WhenPageListens(std::function<void()> task);

    // The current period of the mirror's timer (0: stopped).
    unsigned TimerPeriodMs() const { return m_host ? m_host->Mirror().TimerPeriodMs() : 0; }

private:
    // The destroy handling: the mirror thread told to restore the mirrored target and end, waited
    // for one second at most; the dialog and the bridge let go of the view.
    void OnDestroy();
    static void OnLoadChanged(WebKitWebView* webView, WebKitLoadEvent event, gpointer self);
    void OnPageSpoke();

    WebKitWebView* m_webView = nullptr;  // owned: a reference is held until destruction
    bool m_bPageListens = false;
    std::vector<std::function<void()>> m_whenListening;
    bridge::CBridgeHost::Window m_window;
    std::unique_ptr<CDialogZelLinkSelect> m_selectDialog;  // outlives every question of the mirror
    std::shared_ptr<CProbingSelectDialog> m_dialog;  // the mirror thread's view of it
    std::unique_ptr<CWebKitCarrier> m_carrier;
    std::unique_ptr<bridge::CBridgeHost> m_host;
};

}  // namespace zel
