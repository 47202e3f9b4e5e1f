/*
 * Gathers what the server hands out: built-in page files by name, plus the documentation page, its
 * picture and the licences page, read from disk once in the constructor. Files pairs each with its
 * served path, and the link methods give an address only for a page that was read.
 */
#include "app/browser/served_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/page_files/page_files.h"

namespace zel {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable file gives "", and so does an empty one; everything after treats ""
    // as not there.
    if (!file) return {};
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

CServedFiles::CServedFiles(const std::string& documentationPage, const std::string& noticesPage) {
    if (!noticesPage.empty()) m_notices = ReadFile(noticesPage);
    if (documentationPage.empty()) return;
    const std::filesystem::path page(documentationPage);
    m_documentation = ReadFile(page);
    // Beside the page: /opt/z/README.html gives /opt/z/docs/main-window.png. Without a
    // documentation page neither is read.
    m_picture = ReadFile(page.parent_path() / "docs" / "main-window.png");
}

std::vector<web::PageFile> CServedFiles::Files() const {
    std::vector<web::PageFile> files;
    const auto add = [&](std::string_view path, std::string_view name) {
        // A name PageFile does not know is left out, not served empty.
        if (const auto bytes = PageFile(name)) files.push_back({path, PageFileType(name), *bytes});
    };
    add("/", "browser.html");
    add("/1008", "style.css");
    add("/1009", "main.js");
    add("/zel-segview.png", "zel-segview.png");
    if (!m_documentation.empty()) files.push_back({kDocumentationPath, PageFileType(".html"), m_documentation});
    if (!m_picture.empty()) files.push_back({kDocumentationPicturePath, PageFileType(".png"), m_picture});
    if (!m_notices.empty()) files.push_back({kNoticesPath, PageFileType(".html"), m_notices});
    return files;
}

std::string CServedFiles::AboutLink(const std::string& configured, const std::string& origin) const {
    if (!configured.empty()) return configured;
    return m_documentation.empty() ? std::string() : origin + kDocumentationPath;
}

std::string CServedFiles::NoticesLink(const std::string& origin) const {
    return m_notices.empty() ? std::string() : origin + kNoticesPath;
}

}  // namespace zel
