#include "app/gtk/zel_seg_view_view.h"

#include "app/diagnostics/loop_probe.h"
#include "app/gtk/file_chooser.h"
#include "app/gtk/script_dialogs.h"
#include "app/page_files/page_resources.h"
#include "platform/program_path.h"

namespace zel {
namespace {

constexpr const char* kViewKey = "zel-view";

}  // namespace

CZelSegViewView* CZelSegViewView::Of(WebKitWebView* webView) {
    return static_cast<CZelSegViewView*>(g_object_get_data(G_OBJECT(webView), kViewKey));
}

CZelSegViewView::CZelSegViewView(WebKitWebContext* context, bool automation) {
    m_webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "is-controlled-by-automation", automation ? TRUE : FALSE,
                                             nullptr));
    g_object_ref_sink(m_webView);
    WebKitSettings* settings = webkit_web_view_get_settings(m_webView);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    InstallFileChooser(m_webView);
    InstallScriptDialogs(m_webView);
    g_object_set_data(G_OBJECT(m_webView), kViewKey, this);
}

CZelSegViewView::~CZelSegViewView() {
    g_object_set_data(G_OBJECT(m_webView), kViewKey, nullptr);
    OnDestroy();
    g_object_unref(m_webView);
}

void CZelSegViewView::OnInitialUpdate() {
    GtkWidget* toplevel = gtk_widget_get_toplevel(Widget());
    m_selectDialog = std::make_unique<CDialogZelLinkSelect>(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    m_dialog = CMainThreadDialog::Create(*m_selectDialog);
    m_carrier = std::make_unique<CWebKitCarrier>(m_webView, [this](const std::string& text) {
        if (m_host) m_host->OnPageMessage(text);
    });
    m_host = std::make_unique<bridge::CBridgeHost>(*m_carrier, m_window, m_dialog);
    m_host->Start();
    StartLoopProbe();
    webkit_web_view_load_uri(m_webView, PageUri(platform::ProgramPath()).c_str());
}

void CZelSegViewView::OnDestroy() {
    if (!m_host) return;
    // A question not yet shown is answered "cancelled", so the thread is not kept waiting for it.
    m_dialog->Abandon();
    m_host->Stop();
    m_host.reset();
    m_carrier.reset();
}

}  // namespace zel
