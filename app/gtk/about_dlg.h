#pragma once
// The About box "About ZelTool - SegView": the program's icon, its version, a notice line, the
// link to the program's documentation (CHyperLink) and, below it, the link "Licences" to the
// notices of the program and of the libraries built into it, laid out as its template places them.

#include <gtk/gtk.h>

#include <string>

#include "app/gtk/hyper_link.h"

namespace zel {

class CAboutDlg {
public:
    // `linkAddress` is the text of the link control, which the link takes as its address;
    // `noticesAddress` is where the "Licences" link leads.
    CAboutDlg(GtkWindow* parent, const std::string& linkAddress, const std::string& noticesAddress);
    ~CAboutDlg();
    CAboutDlg(const CAboutDlg&) = delete;
    CAboutDlg& operator=(const CAboutDlg&) = delete;

    // Shows the box and returns when it is closed (OK, Escape, the window's close button, or the
    // program being asked to end).
    int DoModal();

private:
    GtkWidget* m_dialog = nullptr;
    CHyperLink m_link;      // the link control
    CHyperLink m_licences;  // the link to the licences
};

}  // namespace zel
