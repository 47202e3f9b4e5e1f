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
    // The page is drawn in memory and only what changed goes to the window: the live view changes
    // a few segments of one canvas many times a second, and composited layers would draw the whole
    // view (on a machine without a graphics card, in software) for each of them.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    InstallFileChooser(m_webView);
    InstallScriptDialogs(m_webView);
    g_object_set_data(G_OBJECT(m_webView), kViewKey, this);
    g_signal_connect(m_webView, "load-changed", G_CALLBACK(&CZelSegViewView::OnLoadChanged), this);
}

CZelSegViewView::~CZelSegViewView() {
    g_signal_handlers_disconnect_by_data(m_webView, this);
    g_object_set_data(G_OBJECT(m_webView), kViewKey, nullptr);
    OnDestroy();
    g_object_unref(m_webView);
}

void CZelSegViewView::OnInitialUpdate() {
    GtkWidget* toplevel = gtk_widget_get_toplevel(Widget());
    m_selectDialog = std::make_unique<CDialogZelLinkSelect>(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    m_dialog = std::make_shared<CProbingSelectDialog>(*m_selectDialog);
    m_carrier = std::make_unique<CWebKitCarrier>(m_webView, [this](const std::string& text) {
        if (m_host) m_host->OnPageMessage(text);
        OnPageSpoke();
    });
    m_host = std::make_unique<bridge::CBridgeHost>(*m_carrier, m_window, m_dialog);
    m_host->Start();
    StartLoopProbe();
    webkit_web_view_load_uri(m_webView, PageUri(platform::ProgramPath()).c_str());
}

void CZelSegViewView::WhenPageListens(std::function<void()> task) {
    if (m_bPageListens) {
        task();
        return;
    }
    m_whenListening.push_back(std::move(task));
}

void CZelSegViewView::OnLoadChanged(WebKitWebView* /*webView*/, WebKitLoadEvent event, gpointer self) {
    // A page loading anew has no script yet: what is meant for it waits until it speaks.
    if (event == WEBKIT_LOAD_STARTED) static_cast<CZelSegViewView*>(self)->m_bPageListens = false;
}

void CZelSegViewView::OnPageSpoke() {
    m_bPageListens = true;
    std::vector<std::function<void()>> tasks;
    tasks.swap(m_whenListening);
    for (const auto& task : tasks) task();
}

void CZelSegViewView::OnDestroy() {
    if (!m_host) return;
    // A question not yet answered is answered "cancelled", so the thread is not kept waiting for it.
    m_selectDialog->Abandon();
    m_host->Stop();
    m_host.reset();
    m_carrier.reset();
}

}  // namespace zel
