#pragma once
// CHyperLink: a static text of a dialog that is a link. It is drawn in the link colour (the
// visited colour once its address was opened, the hover colour while the pointer is over it),
// underlined while the pointer is over it, shows the hand cursor and a tooltip with the address,
// and tells its dialog when it is clicked; the dialog then calls OpenLink.
//
// It takes over an existing label of the dialog (SubclassLabel): the label moves into an event
// box at the label's place, which receives the pointer. In a GtkFixed the control is fitted to
// its text: a label with xalign 0.5 keeps its centre, with xalign 1 its right edge, otherwise its
// left edge; with yalign 0.5 its middle, otherwise its top.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "app/dialogs/hyper_link_rules.h"

namespace zel {

class CHyperLink {
public:
    // The hover timer looks this often whether the pointer has left the control.
    static constexpr guint kHoverTimerMs = 100;

    CHyperLink() = default;
    ~CHyperLink();
    CHyperLink(const CHyperLink&) = delete;
    CHyperLink& operator=(const CHyperLink&) = delete;

    // Before attaching: the address to open (empty: the label's text).
    void SetURL(std::string address) { m_address = std::move(address); }
    const std::string& GetURL() const { return m_address; }
    // Called when the control is clicked (the dialog's command).
    void SetOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

    // Attaches the control to `label`, which must have a parent container.
    void SubclassLabel(GtkLabel* label);
    void SetUnderline(int mode);
    bool GetVisited() const { return m_look.Visited(); }

    // Opens the address; the control shows the visited colour when it opened. On failure: the
    // warning beep and the message "Unable to open hyperlink:" with the reason.
    void OpenLink();

    // The event box that stands for the control once it is attached.
    GtkWidget* Widget() const { return m_box; }

private:
    GtkWindow* Dialog() const;
    void FitToText();
    void ApplyLook();
    void KillTimer();
    void ReportFailure(const std::string& reason);
    static gboolean OnPointerMoves(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean OnButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean OnHoverTimer(gpointer self);
    static void OnRealize(GtkWidget* widget, gpointer self);
    static void OnDestroy(GtkWidget* widget, gpointer self);

    std::string m_address;
    HyperLinkLook m_look;
    std::function<void()> m_onClick;
    GtkWidget* m_box = nullptr;    // the control; owned by its dialog
    GtkLabel* m_label = nullptr;   // inside the control
    guint m_timer = 0;
};

}  // namespace zel
