#pragma once
// What the browser window's server hands out: the page (the browser window's own, which reaches
// the program over a WebSocket), its style sheet (/1008) and script (/1009), the program's icon,
// the documentation page the About panel links to with its picture, read from where the program's
// About link points (a browser does not open a local file from a web page), and the licences page
// of its second link.

#include <string>
#include <vector>

#include "app/web/page_files.h"

namespace zel {

class CServedFiles {
public:
    // `documentationPage`: the documentation page's file ("" when the link is an address of its own);
    // `noticesPage`: the licences page's file.
    CServedFiles(const std::string& documentationPage, const std::string& noticesPage);

    // Views into this object and the program: valid while it lives.
    std::vector<web::PageFile> Files() const;
    // Where the About panel's link points: `configured` when the build named an address, else the
    // documentation page as served at `origin` ("http://127.0.0.1:PORT"); empty without one.
    std::string AboutLink(const std::string& configured, const std::string& origin) const;
    // Where the About panel's "Licences" link points: the licences page as served at `origin`;
    // empty when the page could not be read.
    std::string NoticesLink(const std::string& origin) const;

    static constexpr const char* kDocumentationPath = "/README.html";
    static constexpr const char* kDocumentationPicturePath = "/docs/main-window.png";
    static constexpr const char* kNoticesPath = "/licences.html";

private:
    std::string m_documentation;  // empty when not there
    std::string m_picture;
    std::string m_notices;
};

}  // namespace zel
