#pragma once
// The view: one WebKit web view showing the page from the program's resources, the adapter
// session with its cross-process lock, and the mirror timer whose tick drives the session and
// reads and writes the page's bridge elements.
//
// One tick is one round with the page: a JavaScript call reads the bridge elements into a
// snapshot, the mirror tick runs on it (adapter work on the GUI thread), a second call applies
// its writes. The tick's busy flag spans the whole round, so timer ticks that come meanwhile (or
// while the adapter choice dialog runs its own loop inside a tick) return at once.

#include <webkit2/webkit2.h>

#include <memory>

#include "app/dialog_zel_link_select.h"
#include "ice/zel_ice.h"
#include "lock/ice_global_mutex.h"
#include "mirror/declinable_choice.h"
#include "mirror/mirror_tick.h"
#include "mirror/mirror_timer.h"

namespace zel {

class CZelSegViewView final : private IMirrorTimer {
public:
    // Creates the web view on `context`; `automation` marks it as controlled by automation.
    CZelSegViewView(WebKitWebContext* context, bool automation);
    ~CZelSegViewView();
    CZelSegViewView(const CZelSegViewView&) = delete;
    CZelSegViewView& operator=(const CZelSegViewView&) = delete;

    GtkWidget* Widget() const { return GTK_WIDGET(m_webView); }
    WebKitWebView* WebView() const { return m_webView; }

    // Starts timer 1 at 100 ms and loads the page from resource 1007. The view is in its window by
    // then: the adapter selection dialog the session shows is modal over that window.
    void OnInitialUpdate();

    // The current period of timer 1 (0: stopped).
    unsigned TimerPeriodMs() const { return m_timerSource != 0 ? m_timerPeriodMs : 0; }

private:
    // Starting the timer again only changes its period.
    void SetTimer(unsigned periodMs) override;
    void KillTimer();
    // The destroy handling: the mirrored target restored, the timer stopped; the session is not
    // closed (its destruction closes the adapter channels).
    void OnDestroy();
    // The tick's work on a snapshot; nothing escapes it into the GLib main loop.
    void RunTickOnPage(IPageDocument& document);
    static gboolean OnTimer(gpointer self);
    void RunTick();
    static void OnSnapshot(GObject* source, GAsyncResult* result, gpointer self);
    static void OnApplied(GObject* source, GAsyncResult* result, gpointer self);
    void EndTick();

    WebKitWebView* m_webView = nullptr;  // owned: a reference is held until destruction
    GCancellable* m_cancellable = nullptr;
    guint m_timerSource = 0;
    unsigned m_timerPeriodMs = 0;
    bool m_bTickMissed = false;  // the timer fired during a round
    std::unique_ptr<CDialogZelLinkSelect> m_selectDialog;  // outlives the session that shows it
    std::unique_ptr<CDeclinableChoice> m_choice;           // the dialog as the session asks it
    // In this order: the session is destroyed before the lock it was given.
    CICEGlobalMutex m_lock;
    CZelICE m_ice;
    CMirrorTick m_tick;
};

}  // namespace zel
