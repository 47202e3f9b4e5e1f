/*
 * Writes a page that forwards to the first address into the user's private folder and asks the
 * desktop to open it, remembering the file so that Forget, also run by the destructor, removes it.
 */
#include "app/browser/page_opening.h"

#include <cstdio>

#include "platform/desktop_open.h"
#include "platform/private_dir.h"
#include "platform/private_file.h"

namespace zel {

// The address goes in twice, unescaped: an immediate refresh, and a link for a browser that
// ignores it.
std::string CPageOpening::ForwardingPage(const std::string& firstAddress) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta http-equiv=\"refresh\" content=\"0;url=" + firstAddress + "\">\n"
           "<title>ZelTool - SegView</title></head>\n"
           "<body><a href=\"" + firstAddress + "\">ZelTool - SegView</a></body></html>\n";
}

bool CPageOpening::Open(const std::string& firstAddress, std::uint16_t port, std::string& error) {
    const std::string folder = platform::UserMeetingFolder("browser");
    if (!platform::EnsurePrivateDir(folder, error)) return false;
#ifdef _WIN32
    // The port in the name, e.g. open-8080.html, keeps programs listening at once apart.
    const std::string file = folder + "\\open-" + std::to_string(port) + ".html";
#else
    const std::string file = folder + "/open-" + std::to_string(port) + ".html";
#endif
    if (!platform::WritePrivateFile(file, ForwardingPage(firstAddress), error)) return false;
    // Set before opening, so a file the desktop failed to open is still removed.
    m_file = file;
    return platform::OpenPageFileAsWindow(file, error);
}

void CPageOpening::Forget() {
    // A second call does nothing; remove's result is not checked.
    if (m_file.empty()) return;
    std::remove(m_file.c_str());
    m_file.clear();
}

}  // namespace zel
