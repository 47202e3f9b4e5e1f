#pragma once
// The view: one WebKit web view showing the page from the program's resources, and the live
// view's mirror, which runs on a thread of its own (mirror/mirror_thread.h) so that the window
// never waits on an adapter.
//
// Between the page and the mirror thread only plain data travels: the page tells the host its
// mode switch (and whether PIDValue is empty) when it loads and whenever the switch changes
// (app/mode_switch_messages.h); the texts the tick publishes come back through the GLib main
// context, only when they changed (app/mirror_publisher.h), and are written into the page with one
// JavaScript call. The adapter selection dialog the session asks for is shown here, modal over
// the window, while the mirror thread waits (app/main_thread_dialog.h).

#include <webkit2/webkit2.h>

#include <memory>

#include "app/dialog_zel_link_select.h"
#include "app/main_thread_dialog.h"
#include "app/mirror_publisher.h"
#include "app/mode_switch_messages.h"
#include "mirror/mirror_thread.h"

namespace zel {

class CZelSegViewView final {
public:
    // Creates the web view on `context`; `automation` marks it as controlled by automation.
    CZelSegViewView(WebKitWebContext* context, bool automation);
    ~CZelSegViewView();
    CZelSegViewView(const CZelSegViewView&) = delete;
    CZelSegViewView& operator=(const CZelSegViewView&) = delete;

    GtkWidget* Widget() const { return GTK_WIDGET(m_webView); }
    WebKitWebView* WebView() const { return m_webView; }

    // Starts the mirror (its timer at 100 ms) and loads the page from resource 1007. The view is
    // in its window by then: the adapter selection dialog is modal over that window.
    void OnInitialUpdate();

    // The current period of the mirror's timer (0: stopped).
    unsigned TimerPeriodMs() const { return m_mirror ? m_mirror->TimerPeriodMs() : 0; }

private:
    // The destroy handling: the mirror thread told to restore the mirrored target and end, waited
    // for one second at most; the dialog and the publications let go of the view.
    void OnDestroy();
    // Writes the texts the mirror published into the page, as text, in order.
    void ApplyWrites(const PageWrites& writes);

    WebKitWebView* m_webView = nullptr;  // owned: a reference is held until destruction
    GCancellable* m_cancellable = nullptr;
    std::unique_ptr<CDialogZelLinkSelect> m_selectDialog;  // outlives every question of the mirror
    std::shared_ptr<CMainThreadDialog> m_dialog;
    std::shared_ptr<CMirrorPublisher> m_publisher;
    std::unique_ptr<CMirrorThread> m_mirror;
    std::unique_ptr<CModeSwitchMessages> m_modeSwitch;
};

}  // namespace zel
