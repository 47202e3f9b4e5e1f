#pragma once
// Opening the page in the user's browser without putting its access token on a command line that
// every user of the machine can read: the program writes a small page that forwards the browser to
// the first address into a file of the user's private folder ("/tmp/zel-browser-<uid>", mode
// 0700; the file 0600) and asks the desktop to open that file. The file goes once the page has
// connected, and at the latest when the program ends.

#include <cstdint>
#include <string>

namespace zel {

class CPageOpening {
public:
    CPageOpening() = default;
    ~CPageOpening() { Forget(); }
    CPageOpening(const CPageOpening&) = delete;
    CPageOpening& operator=(const CPageOpening&) = delete;

    // Writes the forwarding page for `firstAddress` and opens it; false with the reason in `error`.
    bool Open(const std::string& firstAddress, std::uint16_t port, std::string& error);
    // Removes the forwarding page (it has done its work).
    void Forget();

    // The forwarding page's text for an address (made of the program's own characters: digits,
    // letters, ":/?=.").
    static std::string ForwardingPage(const std::string& firstAddress);

private:
    std::string m_file;
};

}  // namespace zel
