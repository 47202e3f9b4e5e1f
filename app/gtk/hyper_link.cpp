/*
 * Turns an existing GTK label into a clickable link control. SubclassLabel moves the label into an
 * event box at the same place and size, fits the box to its text in a GtkFixed, and connects the
 * box's pointer, click, realize and destroy signals. Colour and underline come from m_look, and
 * ApplyLook pushes them to the label whenever m_look reports a change. Entering starts a polling
 * timer that watches for the pointer to leave. A left-button release inside the box calls the
 * click callback, and OpenLink opens the address and reports failures. Destroying the box clears
 * the widget pointers and stops the timer.
 */
#include "app/gtk/hyper_link.h"

#include "app/gtk/open_address.h"
#include "app/dialogs/string_table.h"
#include "app/diagnostics/ui_trace.h"

namespace zel {
namespace {

constexpr const char* kHandCursor = "pointer";

// Widens one 8-bit channel to Pango's 16 bits, and multiplying by 257 maps 0xFF to 0xFFFF: e.g.
// colour 0x0066CC with shift 8 gives 0x66 * 257 = 0x6666.
guint16 Channel(LinkColour colour, int shift) { return static_cast<guint16>(((colour >> shift) & 0xFFu) * 257u); }

PangoAttrList* LookAttributes(LinkColour colour, bool underlined) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes,
                           pango_attr_foreground_new(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0)));
    if (underlined) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    return attributes;
}

// Exact comparisons: only xalign 0.5 and 1.0 choose centre and right, and any other value, e.g.
// 0.3, counts as left.
HAlign AlignOf(GtkLabel* label) {
    const gfloat x = gtk_label_get_xalign(label);
    if (x == 0.5f) return HAlign::kCentre;
    return x == 1.0f ? HAlign::kRight : HAlign::kLeft;
}

}  // namespace

CHyperLink::~CHyperLink() {
    // Stops the hover timer so it cannot fire on a freed object; m_box is null here when OnDestroy
    // already ran.
    KillTimer();
    if (m_box != nullptr) g_signal_handlers_disconnect_by_data(m_box, this);
}

void CHyperLink::SubclassLabel(GtkLabel* label) {
    GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(label));
    // Attaching twice, or attaching a label with no parent, returns at once and changes nothing.
    g_return_if_fail(m_box == nullptr && parent != nullptr);
    m_label = label;

    // AttachTexts settles the address and the shown text from the preset address and the label's
    // text.
    const LinkTexts texts = AttachTexts(m_address, gtk_label_get_text(label));
    m_address = texts.address;
    gtk_label_set_text(label, texts.text.c_str());

    // The label moves into an event box at its own place: the box gets the pointer and the clicks.
    m_box = gtk_event_box_new();
    gtk_widget_add_events(m_box, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                     GDK_BUTTON_RELEASE_MASK);
    int x = 0;
    int y = 0;
    if (GTK_IS_FIXED(parent)) gtk_container_child_get(GTK_CONTAINER(parent), GTK_WIDGET(label), "x", &x, "y", &y, nullptr);
    // A size request of -1 means none was set, and the box then takes the label's natural size.
    int width = -1;
    int height = -1;
    gtk_widget_get_size_request(GTK_WIDGET(label), &width, &height);
    // The extra reference keeps the label alive while it is in no container, because removing it
    // from its parent would otherwise drop its last reference.
    g_object_ref(label);
    gtk_container_remove(GTK_CONTAINER(parent), GTK_WIDGET(label));
    // The label's fixed size moves to the box, and the label's own request is cleared so that it
    // fills the box.
    gtk_widget_set_size_request(GTK_WIDGET(label), -1, -1);
    gtk_container_add(GTK_CONTAINER(m_box), GTK_WIDGET(label));
    g_object_unref(label);
    gtk_widget_set_size_request(m_box, width, height);
    if (GTK_IS_FIXED(parent)) {
        gtk_fixed_put(GTK_FIXED(parent), m_box, x, y);
    } else {
        gtk_container_add(GTK_CONTAINER(parent), m_box);
    }
    gtk_widget_show_all(m_box);

    // Fitting reads the box's place in its parent, so it has to come after the box is put there.
    FitToText();
    g_signal_connect(m_box, "enter-notify-event", G_CALLBACK(&CHyperLink::OnPointerMoves), this);
    g_signal_connect(m_box, "motion-notify-event", G_CALLBACK(&CHyperLink::OnPointerMoves), this);
    g_signal_connect(m_box, "button-release-event", G_CALLBACK(&CHyperLink::OnButtonRelease), this);
    // The cursor is set on realize because the box has no GdkWindow before then.
    g_signal_connect(m_box, "realize", G_CALLBACK(&CHyperLink::OnRealize), this);
    g_signal_connect(m_box, "destroy", G_CALLBACK(&CHyperLink::OnDestroy), this);
    // ApplyLook runs even when SetUnderline changed nothing, so the label always gets its first
    // look.
    SetUnderline(kUnderlineHover);
    ApplyLook();
    gtk_widget_set_tooltip_text(m_box, m_address.c_str());
}

void CHyperLink::FitToText() {
    GtkWidget* parent = gtk_widget_get_parent(m_box);
    int width = -1;
    int height = -1;
    gtk_widget_get_size_request(m_box, &width, &height);
    // Only a box in a GtkFixed with a set width and height is fitted; elsewhere the container's
    // layout decides its size.
    if (!GTK_IS_FIXED(parent) || width < 0 || height < 0) return;
    int x = 0;
    int y = 0;
    gtk_container_child_get(GTK_CONTAINER(parent), m_box, "x", &x, "y", &y, nullptr);

    // Measured with the underlined font, as the control is drawn while the pointer is over it.
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(m_label), gtk_label_get_text(m_label));
    PangoAttrList* underlined = LookAttributes(kLinkColour, true);
    pango_layout_set_attributes(layout, underlined);
    pango_attr_list_unref(underlined);
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);

    // The control has no frame: its window and client rectangles are the same.
    const Rect window{x, y, x + width, y + height};
    // The yalign test is exact, as in AlignOf: only 0.5 keeps the middle.
    const Rect fitted = zel::FitToText(window, window, textWidth, textHeight, AlignOf(m_label),
                                       gtk_label_get_yalign(m_label) == 0.5f);
    gtk_fixed_move(GTK_FIXED(parent), m_box, fitted.left, fitted.top);
    gtk_widget_set_size_request(m_box, fitted.Width(), fitted.Height());
}

void CHyperLink::SetUnderline(int mode) {
    // ApplyLook runs only when the look reports a change.
    if (m_look.SetUnderline(mode)) ApplyLook();
}

void CHyperLink::ApplyLook() {
    // There is no label to style before SubclassLabel or after the box was destroyed.
    if (m_label == nullptr) return;
    PangoAttrList* attributes = LookAttributes(m_look.TextColour(), m_look.Underlined());
    gtk_label_set_attributes(m_label, attributes);
    pango_attr_list_unref(attributes);
    TraceLinkLook(m_address, m_look.TextColour(), m_look.Underlined());
}

void CHyperLink::KillTimer() {
    // Zero marks that no timer is running, so a second call does nothing.
    if (m_timer != 0) g_source_remove(m_timer);
    m_timer = 0;
}

gboolean CHyperLink::OnPointerMoves(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) {
    auto* link = static_cast<CHyperLink*>(self);
    // Enter and motion events both come here, and the timer is restarted only when m_look reports
    // a change on entering.
    if (link->m_look.PointerEnters()) {
        link->ApplyLook();
        link->KillTimer();
        link->m_timer = g_timeout_add(kHoverTimerMs, &CHyperLink::OnHoverTimer, link);
    }
    // FALSE lets other handlers see the event as well.
    return FALSE;
}

gboolean CHyperLink::OnHoverTimer(gpointer self) {
    auto* link = static_cast<CHyperLink*>(self);
    GdkWindow* window = gtk_widget_get_window(link->m_box);
    // The box is not realized yet, so polling goes on.
    if (window == nullptr) return G_SOURCE_CONTINUE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    int x = 0;
    int y = 0;
    gdk_window_get_device_position(window, gdk_seat_get_pointer(seat), &x, &y, nullptr);
    // The position is relative to the box's window: e.g. x = -1 after leaving past the left edge
    // counts as outside.
    const bool inside = x >= 0 && y >= 0 && x < gtk_widget_get_allocated_width(link->m_box) &&
                        y < gtk_widget_get_allocated_height(link->m_box);
    if (inside) return G_SOURCE_CONTINUE;
    // Cleared because the source ends on return, so KillTimer must not remove it again.
    link->m_timer = 0;
    if (link->m_look.PointerLeft()) link->ApplyLook();
    return G_SOURCE_REMOVE;
}

gboolean CHyperLink::OnButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer self) {
    // A click is a left button let go over the control.
    if (event->button != GDK_BUTTON_PRIMARY || event->x < 0 || event->y < 0 ||
        event->x >= gtk_widget_get_allocated_width(widget) || event->y >= gtk_widget_get_allocated_height(widget)) {
        return FALSE;
    }
    auto* link = static_cast<CHyperLink*>(self);
    if (link->m_onClick) link->m_onClick();
    // TRUE stops the release from going further once it is handled, even when no callback is set.
    return TRUE;
}

void CHyperLink::OnRealize(GtkWidget* widget, gpointer /*self*/) {
    GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(widget), kHandCursor);
    gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
    if (hand != nullptr) g_object_unref(hand);
}

void CHyperLink::OnDestroy(GtkWidget* /*widget*/, gpointer self) {
    auto* link = static_cast<CHyperLink*>(self);
    link->KillTimer();
    // Nulling the widgets makes ApplyLook, Dialog and the destructor skip them after the box is
    // destroyed.
    link->m_box = nullptr;
    link->m_label = nullptr;
}

GtkWindow* CHyperLink::Dialog() const {
    GtkWidget* top = m_box != nullptr ? gtk_widget_get_toplevel(m_box) : nullptr;
    return top != nullptr && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void CHyperLink::OpenLink() {
    std::string reason;
    // OpenAddress fills reason when it fails.
    const bool opened = OpenAddress(Dialog(), m_address, reason);
    if (m_look.Opened(opened)) ApplyLook();
    if (!opened) ReportFailure(reason);
}

void CHyperLink::ReportFailure(const std::string& reason) {
    GtkWindow* parent = Dialog();
    // The beep goes to the dialog's display, or to the default display when the control has no
    // window.
    gdk_display_beep(parent != nullptr ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default());
    GtkWidget* message = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s",
                                                OpenFailureText(reason).c_str());
    gtk_window_set_title(GTK_WINDOW(message), LoadStringText(AFX_IDS_APP_TITLE, "AFX_IDS_APP_TITLE").c_str());
    // Modal, as a message box is: the dialog's own loop ends when it is answered.
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
}

}  // namespace zel
