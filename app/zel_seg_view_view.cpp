/*
 * Owns the WebKit view that shows the page and links it to the mirror thread. The constructor
 * creates the view and turns off developer extras and navigation gestures. OnInitialUpdate, once
 * the view is in its window, builds the dialog, publisher, mirror and mode-switch handler, then
 * starts the mirror and loads the page. OnDestroy takes these down in order, and the destructor
 * cancels JavaScript calls still running before dropping the view.
 */
#include "app/zel_seg_view_view.h"

#include "app/file_chooser.h"
#include "app/loop_probe.h"
#include "app/page_resources.h"
#include "app/page_writes.h"
#include "app/program_path.h"
#include "app/script_dialogs.h"

namespace zel {

CZelSegViewView::CZelSegViewView(WebKitWebContext* context, bool automation) : m_cancellable(g_cancellable_new()) {
    m_webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "is-controlled-by-automation", automation ? TRUE : FALSE,
                                             nullptr));
    // Taking the floating reference keeps the view alive until the destructor's unref, whatever
    // container it sits in.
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
    // Before the view is placed in a window, the toplevel is not a GtkWindow, and the dialog gets
    // no parent.
    m_selectDialog = std::make_unique<CDialogZelLinkSelect>(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    m_dialog = CMainThreadDialog::Create(*m_selectDialog);
    m_publisher = CMirrorPublisher::Create([this](const PageWrites& writes) { ApplyWrites(writes); });
    m_mirror = std::make_unique<CMirrorThread>(m_publisher, m_dialog);
    m_modeSwitch = std::make_unique<CModeSwitchMessages>(
        m_webView, [this](bool emulatorMode, bool pidValueEmpty) { m_mirror->OnPageTold(emulatorMode, pidValueEmpty); });
    m_mirror->Start();
    StartLoopProbe();
    webkit_web_view_load_uri(m_webView, PageUri(ProgramPath()).c_str());
}

void CZelSegViewView::OnDestroy() {
    // A null mirror means OnInitialUpdate never ran or teardown is done, so the destructor's
    // second call does nothing.
    if (!m_mirror) return;
    // Removed first because its callback reaches m_mirror, which is reset below.
    m_modeSwitch.reset();
    // A question not yet shown is answered "cancelled", so the thread is not kept waiting for it.
    m_dialog->Abandon();
    m_mirror->Stop();
    m_publisher->Abandon();
    m_mirror.reset();
}

void CZelSegViewView::ApplyWrites(const PageWrites& writes) {
    GVariant* arguments = PageWritesArguments(writes);
    // A null result leaves the page untouched.
    if (arguments == nullptr) return;
    // No callback is given, so the result is ignored; the cancellable lets the destructor end the
    // call.
    webkit_web_view_call_async_javascript_function(m_webView, ApplyPageWritesFunction(), -1, arguments,
                                                   nullptr, nullptr, m_cancellable, nullptr, nullptr);
    g_variant_unref(arguments);
}

}  // namespace zel
