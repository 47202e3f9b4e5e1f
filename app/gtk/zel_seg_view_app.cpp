#include "app/gtk/zel_seg_view_app.h"

#include <glib-unix.h>

#include <csignal>

#include "app/gtk/about_dlg.h"
#include "app/gtk/program_icon.h"
#include "app/dialogs/link_address.h"
#include "platform/posix/stop_signals.h"
#include "platform/program_path.h"
#include "app/gtk/res_scheme.h"
#include "app/dialogs/string_table.h"
#include "app/diagnostics/ui_trace.h"

namespace zel {
namespace {

constexpr const char* kApplicationId = "com.zelvora.SegView";

void SetApplicationIcon() {
    GdkPixbuf* icon = ProgramIcon();
    if (icon == nullptr) return;
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
}

}  // namespace

CZelSegViewApp::CZelSegViewApp() {
    // Several copies may run at once, as several tools of the family may. Files named on the
    // command line are projects to open.
    m_app = gtk_application_new(kApplicationId,
                                static_cast<GApplicationFlags>(G_APPLICATION_NON_UNIQUE | G_APPLICATION_HANDLES_OPEN));
    const GOptionEntry options[] = {
        {"automation", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, &m_automation,
         "Let a WebDriver session drive the page (for tests)", nullptr},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };
    g_application_add_main_option_entries(G_APPLICATION(m_app), options);
    // The help names the file the window opens: one project (OnOpen).
    g_application_set_option_context_parameter_string(G_APPLICATION(m_app), "[PROJECT.zlp]");
    g_application_set_option_context_description(
        G_APPLICATION(m_app), "The same program in the system's web browser, with no display needed:\n"
                              "  zel-segview --browser [--port N] [--no-open] [PROJECT.zlp]");
    g_signal_connect(m_app, "activate", G_CALLBACK(&CZelSegViewApp::OnActivate), this);
    g_signal_connect(m_app, "open", G_CALLBACK(&CZelSegViewApp::OnOpen), this);
    const GActionEntry actions[] = {
        {"about", &CZelSegViewApp::OnAppAbout, nullptr, nullptr, nullptr, {0, 0, 0}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(m_app), actions, G_N_ELEMENTS(actions), this);
    // Ctrl+C in a terminal, a polite kill or the end of the session ends the program the normal
    // way, so the view's destroy handling (restoring the target, stopping the timer) still runs,
    // whatever menu or dialog is open.
    for (const int signal : platform::kStopSignals) {
        g_unix_signal_add(signal, &CZelSegViewApp::OnQuitSignal, this);
    }
}

gboolean CZelSegViewApp::OnQuitSignal(gpointer self) {
    auto* instance = static_cast<CZelSegViewApp*>(self);
    if (instance->m_frame) {
        instance->m_quit.Start(instance->m_frame->Window());
    } else {
        g_application_quit(G_APPLICATION(instance->m_app));
    }
    return G_SOURCE_CONTINUE;
}

CZelSegViewApp::~CZelSegViewApp() {
    m_frame.reset();
    m_document.reset();
    if (m_context != nullptr) g_object_unref(m_context);
    g_object_unref(m_app);
}

int CZelSegViewApp::Run(int argc, char** argv) {
    return g_application_run(G_APPLICATION(m_app), argc, argv);
}

void CZelSegViewApp::OnActivate(GApplication* app, gpointer self) {
    auto* instance = static_cast<CZelSegViewApp*>(self);
    if (instance->m_frame) {
        gtk_window_present(instance->m_frame->Window());
        return;
    }
    if (!instance->InitInstance()) g_application_quit(app);
}

void CZelSegViewApp::OnOpen(GApplication* app, GFile** files, gint count, const gchar* /*hint*/, gpointer self) {
    auto* instance = static_cast<CZelSegViewApp*>(self);
    OnActivate(app, self);
    if (!instance->m_frame || instance->m_frame->View() == nullptr || count < 1) return;
    // One document per program: the first file is opened, any other is named and left alone.
    instance->m_frame->OpenProjectFile(files[0]);
    for (gint i = 1; i < count; ++i) {
        gchar* name = g_file_get_parse_name(files[i]);
        g_printerr("zel-segview: one project at a time: %s is not opened\n", name);
        g_free(name);
    }
}

void CZelSegViewApp::OnAppAbout(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer self) {
    auto* instance = static_cast<CZelSegViewApp*>(self);
    if (!instance->m_frame) return;
    const LinkAddressSetting setting = BuiltLinkAddressSetting();
    const std::string programDir = platform::ProgramDir();
    CAboutDlg about(instance->m_frame->Window(), LinkAddress(setting, programDir), NoticesAddress(setting, programDir));
    about.DoModal();
}

bool CZelSegViewApp::InitInstance() {
    SetApplicationIcon();
    InstallUiTrace();

    m_context = webkit_web_context_new();
    RegisterResScheme(m_context);
    if (m_automation) {
        webkit_web_context_set_automation_allowed(m_context, TRUE);
        g_signal_connect(m_context, "automation-started",
                         G_CALLBACK(&CZelSegViewApp::OnAutomationStarted), this);
    }

    // The single-document start: a new, empty document, then the frame and its view.
    m_document = std::make_unique<CZelSegViewDoc>();
    if (!m_document->OnNewDocument()) return false;
    auto view = std::make_unique<CZelSegViewView>(m_context, m_automation != FALSE);
    CZelSegViewView* viewPtr = view.get();
    m_frame = std::make_unique<CMainFrame>(m_app, std::move(view));
    viewPtr->OnInitialUpdate();

    m_frame->ShowWindow();
    m_frame->SetCaption(LoadStringText(IDS_SEGVIEW_TITLE, "IDS_SEGVIEW_TITLE").c_str());
    return true;
}

void CZelSegViewApp::OnAutomationStarted(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                                         gpointer self) {
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "zel-segview");
    webkit_application_info_set_version(info, 1, 0, 5);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&CZelSegViewApp::OnCreateWebView), self);
}

WebKitWebView* CZelSegViewApp::OnCreateWebView(WebKitAutomationSession* /*session*/, gpointer self) {
    // The automation session drives the program's own view, not a new one.
    auto* instance = static_cast<CZelSegViewApp*>(self);
    if (!instance->m_frame || instance->m_frame->View() == nullptr) return nullptr;
    return instance->m_frame->View()->WebView();
}

}  // namespace zel
