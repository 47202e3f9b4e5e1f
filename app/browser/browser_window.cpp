#include "app/browser/browser_window.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/bridge/bridge_host.h"
#include "app/bridge/bridge_messages.h"
#include "app/browser/page_opening.h"
#include "app/browser/served_files.h"
#include "app/browser/websocket_carrier.h"
#include "app/dialogs/link_address.h"
#include "app/dialogs/string_table.h"
#include "app/project/project_state.h"
#include "app/project/project_text.h"
#include "app/web/web_server.h"
#include "platform/program_path.h"
#include "platform/stop_watch.h"

namespace zel {
namespace {

// A project named on the command line, read as the GTK window reads one: its name, its text, and
// why it could not be read.
struct ProjectFile {
    std::string name;
    std::string text;
    std::string failure;
};

// A path from UTF-8 text, whatever the system's own encoding of names.
std::filesystem::path PathOf(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

ProjectFile ReadProject(const std::string& path) {
    ProjectFile project;
    project.name = TextOf(PathOf(path).filename());
    std::ifstream file(PathOf(path), std::ios::binary);
    std::ostringstream bytes;
    if (file) bytes << file.rdbuf();
    if (!file || file.bad()) {
        project.failure = "Error opening file " + path + ": " + std::strerror(errno);
    } else {
        project.text = ProjectText(bytes.str());
    }
    return project;
}

class CBrowserWindow {
public:
    CBrowserWindow(const BrowserOptions& options, std::FILE* out, std::FILE* err)
        : m_options(options),
          m_out(out),
          m_err(err),
          m_stopWatch([this] { boost::asio::post(m_io, [this] { End(); }); }),
          m_files(LinkedPagePath(BuiltLinkAddressSetting(), platform::ProgramDir()),
                  NoticesPagePath(BuiltLinkAddressSetting(), platform::ProgramDir())),
          m_server(m_io, ServerOptions(), Events()),
          m_carrier(m_io, m_server),
          m_host(m_carrier, Window(), nullptr),
          m_pageGone(m_io) {
        if (options.project) m_project = ReadProject(*options.project);
    }

    int Run() {
        std::string error;
        if (!m_server.Listen(error)) {
            std::fprintf(m_err, "zel-segview: the browser window cannot start: %s\n", error.c_str());
            return 1;
        }
        m_host.Start();
        ShowPage();
        m_io.run();
        End();  // when the io_context ran out of work some other way
        m_stopWatch.Done();
        return 0;
    }

private:
    web::ServerOptions ServerOptions() {
        web::ServerOptions options;
        options.port = m_options.port;
        options.files = m_files.Files();
        options.elsewhereMessage = bridge::ElsewhereMessage();
        return options;
    }

    web::CWebServer::Events Events() {
        web::CWebServer::Events events;
        events.pageConnected = [this] { OnPageConnected(); };
        events.pageMessage = [this](std::string text) { m_host.OnPageMessage(text); };
        events.pageGone = [this] { OnPageGone(); };
        return events;
    }

    bridge::CBridgeHost::Window Window() {
        bridge::CBridgeHost::Window window;
        window.projectState = [this](const ProjectState& state) {
            m_host.Send(bridge::WindowTitleMessage(WindowTitle(LoadStringText(IDS_SEGVIEW_TITLE, "IDS_SEGVIEW_TITLE"), state)));
        };
        return window;
    }

    void ShowPage() {
        const std::string address = m_server.FirstAddress();
        if (!m_options.open) {
            std::fprintf(m_out, "%s\n", address.c_str());
            std::fflush(m_out);
            return;
        }
        std::string error;
        if (m_opening.Open(address, m_server.Port(), error)) {
            std::fprintf(m_err, "zel-segview: the window is in your browser; Ctrl+C ends the program\n");
            return;
        }
        // Standard output is the user's own: the address may stand there.
        std::fprintf(m_err, "zel-segview: the browser could not be opened (%s); open this address in it:\n", error.c_str());
        std::fprintf(m_out, "%s\n", address.c_str());
        std::fflush(m_out);
    }

    void OnPageConnected() {
        m_pageGone.cancel();
        m_opening.Forget();
        const LinkAddressSetting setting = BuiltLinkAddressSetting();
        const std::string origin = "http://127.0.0.1:" + std::to_string(m_server.Port());
        m_host.Send(bridge::ProgramInfoMessage(m_files.AboutLink(setting.configured, origin), m_files.NoticesLink(origin)));
        if (m_project) {
            m_host.Send(bridge::OpenProjectMessage(m_project->name, m_project->text, m_project->failure));
            m_project.reset();  // the first page opens it; a reload starts with the empty project
        }
    }

    void OnPageGone() {
        m_host.OnPageGone();
        m_pageGone.expires_after(kPageGoneLimit);
        m_pageGone.async_wait([this](const boost::system::error_code& cancelled) {
            if (!cancelled && !m_server.HasPage()) End();
        });
    }

    // Leaving as closing the GTK window does: the target restored (one second at most), the
    // adapter let go; then no more work for the io_context.
    void End() {
        if (m_bEnding) return;
        m_bEnding = true;
        m_host.Stop();
        m_server.Close();
        m_pageGone.cancel();
        m_opening.Forget();
        m_io.stop();
    }

    const BrowserOptions m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    boost::asio::io_context m_io;
    // Before any thread starts: on Linux the stop signals are then blocked in all of them.
    platform::CStopWatch m_stopWatch;
    CServedFiles m_files;
    web::CWebServer m_server;
    CWebSocketCarrier m_carrier;
    bridge::CBridgeHost m_host;
    boost::asio::steady_timer m_pageGone;
    CPageOpening m_opening;
    std::optional<ProjectFile> m_project;
    bool m_bEnding = false;
};

}  // namespace

int RunBrowserWindow(const BrowserOptions& options, std::FILE* out, std::FILE* err) {
    CBrowserWindow window(options, out, err);
    return window.Run();
}

}  // namespace zel
