/*
 * Builds the About box in GTK from its dialog-unit template. The dialog's own font is measured
 * once to get base units; every control is then placed at its converted pixel rectangle on a
 * GtkFixed sized to the whole template. The two labels are placed and shown before being handed to
 * the CHyperLink members. DoModal runs the dialog and returns its response, and the destructor
 * destroys it.
 */
#include "app/gtk/about_dlg.h"

#include "app/dialogs/about_layout.h"
#include "app/gtk/modal_dialog.h"
#include "app/gtk/program_icon.h"

namespace zel {
namespace {

constexpr int kIconPixels = 32;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The dialog's font: the average width of the letters (rounded as the classic dialog managers
// round it) and the line height.
DialogBaseUnits BaseUnitsOf(GtkWidget* widget) {
    // The layout uses the widget's font, so the units follow the dialog's style; the layout is
    // released once measured.
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, kAlphabet);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    // Fifty-two letters measuring 390 pixels give 390/26 = 15, twice the average, and (15+1)/2 =
    // 8, so an average of 7.5 rounds up.
    return {(width / 26 + 1) / 2, height};
}

void Place(GtkFixed* fixed, GtkWidget* control, const Rect& units, DialogBaseUnits base, bool sized = true) {
    const Rect pixels = DialogUnitsToPixels(units, base);
    // The icon is placed unsized, keeping its natural 32 pixels at the rectangle's top-left
    // corner.
    if (sized) gtk_widget_set_size_request(control, pixels.Width(), pixels.Height());
    gtk_fixed_put(fixed, control, pixels.left, pixels.top);
}

GtkWidget* StaticText(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    // Text sits at the top-left of its rectangle instead of GTK's default centre.
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    return label;
}

GtkWidget* Icon() {
    GdkPixbuf* pixbuf = ProgramIcon(kIconPixels);
    // A missing icon still yields an empty image, so the layout keeps a widget; the image holds
    // its own reference to the pixbuf, so this one is dropped.
    GtkWidget* image = pixbuf != nullptr ? gtk_image_new_from_pixbuf(pixbuf) : gtk_image_new();
    if (pixbuf != nullptr) g_object_unref(pixbuf);
    gtk_widget_set_halign(image, GTK_ALIGN_START);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    return image;
}

}  // namespace

CAboutDlg::CAboutDlg(GtkWindow* parent, const std::string& linkAddress, const std::string& noticesAddress) {
    m_dialog = NewModalDialog(parent, kAboutCaption);

    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(m_dialog));
    const DialogBaseUnits base = BaseUnitsOf(m_dialog);
    GtkWidget* fixedWidget = gtk_fixed_new();
    GtkFixed* fixed = GTK_FIXED(fixedWidget);
    // With base units 7x16, 261*7/4 rounds to 457 pixels and 65*16/8 gives 130.
    const Rect size = DialogUnitsToPixels({0, 0, kAboutWidthUnits, kAboutHeightUnits}, base);
    gtk_widget_set_size_request(fixedWidget, size.Width(), size.Height());
    gtk_box_pack_start(GTK_BOX(content), fixedWidget, TRUE, TRUE, 0);

    // Template order: icon, version, notice, OK, link, licences.
    Place(fixed, Icon(), kAboutIconUnits, base, false);
    Place(fixed, StaticText(kAboutVersion), kAboutVersionUnits, base);
    Place(fixed, StaticText(kAboutNotice), kAboutNoticeUnits, base);
    GtkWidget* ok = gtk_button_new_with_label(kAboutOk);
    Place(fixed, ok, kAboutOkUnits, base);
    // The swapped connect passes the dialog as the lambda's argument, so OK ends gtk_dialog_run
    // with GTK_RESPONSE_OK.
    g_signal_connect_swapped(ok, "clicked", G_CALLBACK(+[](GtkDialog* dialog) {
                                 gtk_dialog_response(dialog, GTK_RESPONSE_OK);
                             }),
                             m_dialog);
    // The visible text is the address itself; m_link gets no SetURL and takes its address from
    // this text.
    GtkWidget* link = StaticText(linkAddress.c_str());
    Place(fixed, link, kAboutLinkUnits, base);
    GtkWidget* licences = StaticText(kAboutLicences);
    Place(fixed, licences, kAboutLicencesUnits, base);
    gtk_widget_show_all(content);

    m_link.SubclassLabel(GTK_LABEL(link));
    m_link.SetOnClick([this] { m_link.OpenLink(); });
    // This label reads "Licences", so its address is set before the label is subclassed.
    m_licences.SetURL(noticesAddress);
    m_licences.SubclassLabel(GTK_LABEL(licences));
    m_licences.SetOnClick([this] { m_licences.OpenLink(); });

    // OK becomes the default widget, so Enter activates it, and it holds the focus when the box
    // opens.
    gtk_widget_set_can_default(ok, TRUE);
    gtk_widget_grab_default(ok);
    gtk_widget_grab_focus(ok);
}

CAboutDlg::~CAboutDlg() {
    gtk_widget_destroy(m_dialog);
    g_object_unref(m_dialog);
}

// Blocks in GTK's nested loop and returns the response id, such as GTK_RESPONSE_OK from the OK
// button.
int CAboutDlg::DoModal() { return gtk_dialog_run(GTK_DIALOG(m_dialog)); }

}  // namespace zel
