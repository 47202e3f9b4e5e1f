#pragma once
// The GTK window keeps the page's files: it remembers the project's file (the one it was loaded
// from or last saved to), saves the files the page makes (saveFile: the project in place or
// where the user says, a header, a picture) and opens projects for it (openFile: from the
// chooser or Open Recent), and keeps the desktop's list of recent projects (GtkRecentManager).
//
// A file is written whole or not at all: to a new file in the same folder, then renamed over the
// old one (GLib's g_file_set_contents). The choosers start in the project's folder, else the
// user's documents folder, else the home folder. A file that cannot be written or read is said in
// the program's message box and changes nothing; the page hears whether each file was written.

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "app/bridge/bridge_messages.h"

namespace zel {

class CProjectFiles {
public:
    // `send` hands a message to the page.
    CProjectFiles(GtkWindow* parent, std::function<void(const std::string&)> send);
    ~CProjectFiles();
    CProjectFiles(const CProjectFiles&) = delete;
    CProjectFiles& operator=(const CProjectFiles&) = delete;

    // The page's requests.
    void Save(const bridge::SaveFileRequest& request);
    void Open(bool recent);
    void Opened(bool loaded);

    // The project in `file` is handed to the page (the command line's): once the page took it,
    // it is the project's file.
    void HandedOver(GFile* file);
    // The user chose `uri` in Open Recent: the page's next openFile with recent opens it.
    void ChooseRecent(const std::string& uri);

    const std::string& ProjectPath() const;

    // What the choosers' answers reach while the window lives.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace zel
