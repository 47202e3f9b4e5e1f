#pragma once
// The host's side of the bridge, the same for both windows: the mirror on its own thread, fed by
// what the page tells and publishing its frames to the page; the page's other messages handed to
// the window around it (its title, the close prompt's save) or to the page's adapter choice. The
// window supplies the carrier; everything here runs on the carrier's thread unless said otherwise.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/bridge/bridge_carrier.h"
#include "app/bridge/bridge_messages.h"
#include "app/bridge/bridge_outbox.h"
#include "app/bridge/frame_publisher.h"
#include "app/bridge/page_adapter_dialog.h"
#include "app/project/project_state.h"
#include "mirror/mirror_thread.h"

namespace zel::bridge {

class CBridgeHost {
public:
    // What the window around the page hears of it.
    // A window that keeps no files of its own (the browser window, where the page keeps them)
    // leaves the file hooks empty: such messages are then ignored.
    struct Window {
        std::function<void(const ProjectState&)> projectState;  // each state the page reports
        std::function<void(bool offered)> saveAnswer;            // the page's answer to Save()
        std::function<void(const SaveFileRequest&)> saveFile;    // a file to save
        std::function<void(bool recent)> openFile;               // a project to open
        std::function<void(bool loaded)> projectOpened;          // whether the page took it
        std::function<void(const SaveQuestionTexts&)> askToSave;  // the question about unsaved changes
    };

    // `nativeDialog` is the window's own adapter choice (the GTK dialog); without one the choice
    // is the page's (CPageAdapterDialog). `makeSession` as CMirrorThread takes it (tests).
    CBridgeHost(IBridgeCarrier& carrier, Window window, std::shared_ptr<IAdapterSelectDialog> nativeDialog,
                CMirrorThread::SessionFactory makeSession = {});
    // Stops with the default limit when Stop was not called.
    ~CBridgeHost();
    CBridgeHost(const CBridgeHost&) = delete;
    CBridgeHost& operator=(const CBridgeHost&) = delete;

    // Starts the mirror thread (its first tick 100 ms later).
    void Start();

    // One message from the page, as text. A message the page does not send, or of another shape,
    // is ignored and said on standard error: what comes from a page never ends the program.
    void OnPageMessage(std::string_view text);
    // The page went away (the browser window's tab closed or reloaded): an adapter choice it
    // showed counts as cancelled.
    void OnPageGone();

    // Messages to the page.
    void Send(const std::string& message);
    // Asks the page to save its project (the close prompt's Save); the answer comes as
    // Window::saveAnswer.
    void RequestSave();

    // Stops the mirror: after the tick in progress it restores a mirrored target and lets the
    // adapter go; waits at most `limit` (CMirrorThread::Stop). Nothing reaches the page after it.
    bool Stop(std::chrono::milliseconds limit = CMirrorThread::kStopLimit);

    const CMirrorThread& Mirror() const { return *m_mirror; }

private:
    IBridgeCarrier& m_carrier;
    Window m_window;
    std::shared_ptr<CBridgeOutbox> m_outbox;
    std::shared_ptr<CPageAdapterDialog> m_pageDialog;  // when the choice is the page's
    std::unique_ptr<CMirrorThread> m_mirror;
    bool m_bStopped = false;
};

}  // namespace zel::bridge
