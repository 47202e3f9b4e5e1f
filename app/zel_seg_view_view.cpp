#include "app/zel_seg_view_view.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/file_chooser.h"
#include "app/page_resources.h"
#include "app/page_snapshot.h"
#include "app/program_path.h"
#include "app/script_dialogs.h"

namespace zel {
namespace {

constexpr unsigned kTimerId1InitialMs = kPeriodIdleMs;

bool IsCancelled(const GError* error) {
    return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// Fills the snapshot from the snapshot script's result; anything of an unexpected shape counts
// as an absent element. False when there was no document to read (no result at all).
bool FillSnapshot(JSCValue* value, SnapshotPageDocument& document) {
    if (value == nullptr || !jsc_value_is_array(value)) return false;
    for (guint i = 0; i < SnapshotPageDocument::kIds.size(); ++i) {
        JSCValue* entry = jsc_value_object_get_property_at_index(value, i);
        if (entry != nullptr && jsc_value_is_array(entry)) {
            JSCValue* checked = jsc_value_object_get_property_at_index(entry, 0);
            JSCValue* text = jsc_value_object_get_property_at_index(entry, 1);
            SnapshotPageDocument::ElementState state;
            state.checked = jsc_value_to_boolean(checked) != FALSE;
            if (jsc_value_is_string(text)) {
                gchar* chars = jsc_value_to_string(text);
                state.text = chars != nullptr ? chars : "";
                g_free(chars);
            }
            document.SetElement(SnapshotPageDocument::kIds[i], std::move(state));
            g_object_unref(checked);
            g_object_unref(text);
        }
        if (entry != nullptr) g_object_unref(entry);
    }
    return true;
}

}  // namespace

CZelSegViewView::CZelSegViewView(WebKitWebContext* context, bool automation)
    : m_cancellable(g_cancellable_new()), m_ice(&m_lock), m_tick(m_ice, *this) {
    m_webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "is-controlled-by-automation", automation ? TRUE : FALSE,
                                             nullptr));
    g_object_ref_sink(m_webView);
    WebKitSettings* settings = webkit_web_view_get_settings(m_webView);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    InstallFileChooser(m_webView);
    InstallScriptDialogs(m_webView);
}

CZelSegViewView::~CZelSegViewView() {
    OnDestroy();
    // Callbacks of evaluations still in flight see the cancellation and leave `this` alone.
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    g_object_unref(m_webView);
}

void CZelSegViewView::OnInitialUpdate() {
    GtkWidget* toplevel = gtk_widget_get_toplevel(Widget());
    m_selectDialog = std::make_unique<CDialogZelLinkSelect>(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    // Leaving the dialog without a choice holds the tick off asking again until the mode switch
    // goes off: the modal dialog would otherwise come back every 100 ms and lock the user out.
    m_choice = std::make_unique<CDeclinableChoice>(*m_selectDialog, m_tick);
    m_ice.SetSelectDialog(m_choice.get());
    SetTimer(kTimerId1InitialMs);
    webkit_web_view_load_uri(m_webView, PageUri(ProgramPath()).c_str());
}

void CZelSegViewView::OnDestroy() {
    try {
        m_tick.OnDestroy();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zel-segview: restoring the target: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "zel-segview: restoring the target failed\n");
    }
    KillTimer();
}

void CZelSegViewView::SetTimer(unsigned periodMs) {
    if (m_timerSource != 0 && m_timerPeriodMs == periodMs) return;
    KillTimer();
    m_timerPeriodMs = periodMs;
    m_timerSource = g_timeout_add(periodMs, &CZelSegViewView::OnTimer, this);
}

void CZelSegViewView::KillTimer() {
    if (m_timerSource != 0) g_source_remove(m_timerSource);
    m_timerSource = 0;
}

gboolean CZelSegViewView::OnTimer(gpointer self) {
    static_cast<CZelSegViewView*>(self)->RunTick();
    return G_SOURCE_CONTINUE;
}

void CZelSegViewView::RunTick() {
    // A tick whose page round is still running returns at once: no page access, no repaint.
    if (!m_tick.Begin()) {
        m_bTickMissed = true;
        return;
    }
    m_bTickMissed = false;
    GVariant* ids = SnapshotPageDocument::SnapshotArguments();
    webkit_web_view_call_async_javascript_function(m_webView, SnapshotPageDocument::SnapshotFunction(), -1, ids,
                                                   nullptr, nullptr, m_cancellable, &CZelSegViewView::OnSnapshot,
                                                   this);
    g_variant_unref(ids);
}

void CZelSegViewView::OnSnapshot(GObject* source, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    const bool cancelled = IsCancelled(error);
    if (error != nullptr) g_error_free(error);
    if (cancelled) {
        if (value != nullptr) g_object_unref(value);
        return;
    }
    auto* view = static_cast<CZelSegViewView*>(self);
    SnapshotPageDocument document;
    const bool haveDocument = FillSnapshot(value, document);
    if (value != nullptr) g_object_unref(value);
    // No document to evaluate in (still navigating): no work in this tick.
    if (haveDocument) view->RunTickOnPage(document);

    GVariant* writes = document.ApplyArguments();
    if (writes == nullptr) {
        view->EndTick();
        return;
    }
    webkit_web_view_call_async_javascript_function(view->m_webView, SnapshotPageDocument::ApplyFunction(), -1,
                                                   writes, nullptr, nullptr, view->m_cancellable,
                                                   &CZelSegViewView::OnApplied, view);
    g_variant_unref(writes);
}

void CZelSegViewView::OnApplied(GObject* source, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    const bool cancelled = IsCancelled(error);
    if (error != nullptr) g_error_free(error);
    if (value != nullptr) g_object_unref(value);
    if (!cancelled) static_cast<CZelSegViewView*>(self)->EndTick();
}

void CZelSegViewView::RunTickOnPage(IPageDocument& document) {
    // Adapter failures stay inside the tick. Anything else is a fault of the program; leaving the
    // timer callback it would end the program, so it drops the connection (the next ticks
    // reconnect) and is reported.
    try {
        m_tick.RunOnPage(document);
        return;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zel-segview: mirror tick: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "zel-segview: mirror tick: unexpected failure\n");
    }
    m_tick.DropConnection();
}

void CZelSegViewView::EndTick() {
    // No repaint is asked for here: the web view repaints itself whenever the page changes, and a
    // forced redraw of the whole view after every round cost a third of the mirror's rate.
    m_tick.End();
    // A timer tick that came while this round was still running runs now, not a period later: a
    // round a little longer than the period (two page evaluations) must not halve the rate.
    if (m_bTickMissed) RunTick();
}

}  // namespace zel
