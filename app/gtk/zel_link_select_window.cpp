#include "app/gtk/zel_link_select_window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/gtk/modal_dialog.h"
#include "app/dialogs/string_table.h"

namespace zel {
namespace {

// Spacing as GTK dialogs have it: 12 pixels around and inside the group, 6 between the rows of
// buttons, 18 between the columns.
constexpr int kBorder = 12;
constexpr int kRowSpacing = 6;
constexpr int kColumnSpacing = 18;

// The natural size of `button` with the widest text an ID can give (a hidden widget has no size:
// it is shown for the measure). Its own text is put back.
GtkRequisition LargestButton(GtkWidget* button) {
    const std::string own = gtk_button_get_label(GTK_BUTTON(button));
    GtkRequisition largest{};
    gtk_widget_show(button);
    for (const char digit : std::string_view("0123456789abcdef")) {
        gtk_button_set_label(GTK_BUTTON(button), ("ID: " + std::string(8, digit)).c_str());
        GtkRequisition natural{};
        gtk_widget_get_preferred_size(button, nullptr, &natural);
        largest.width = std::max(largest.width, natural.width);
        largest.height = std::max(largest.height, natural.height);
    }
    gtk_widget_hide(button);
    gtk_button_set_label(GTK_BUTTON(button), own.c_str());
    return largest;
}

}  // namespace

CZelLinkSelectWindow::CZelLinkSelectWindow(GtkWindow* parent, const std::vector<std::uint32_t>& adapterIds,
                                           const std::function<bool(std::uint32_t)>& isInUse, int preferredIndex) {
    m_dialog = NewModalDialog(parent, kZelLinkCaption);

    BuildGroup();
    // The template's order: OK left of Cancel, the pair in the middle.
    m_ok = gtk_dialog_add_button(Dialog(), kZelLinkOk, GTK_RESPONSE_OK);
    m_cancel = gtk_dialog_add_button(Dialog(), kZelLinkCancel, GTK_RESPONSE_CANCEL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(gtk_widget_get_parent(m_ok)), GTK_BUTTONBOX_CENTER);
    gtk_dialog_set_default_response(Dialog(), GTK_RESPONSE_OK);

    const ZelLinkSelectContent content = ZelLinkSelectContentOf(adapterIds, isInUse, preferredIndex);
    m_problem = content.problem;
    if (m_problem == ZelLinkListProblem::None) {
        ShowButtons(content);
    } else {
        ShowError(content);
    }
    // Told from now on: the check made above is no pointing by the user.
    for (GtkWidget* button : m_buttons) g_signal_connect(button, "toggled", G_CALLBACK(&OnToggled), this);

    GtkWidget* focus = m_initialChoice >= 0 ? Button(m_initialChoice) : m_ok;
    gtk_widget_grab_focus(focus);
}

CZelLinkSelectWindow::~CZelLinkSelectWindow() {
    for (GtkWidget* button : m_buttons) g_signal_handlers_disconnect_by_data(button, this);
    gtk_widget_destroy(m_dialog);
    g_object_unref(m_dialog);
    for (GtkWidget* button : m_buttons) g_object_unref(button);
    gtk_widget_destroy(m_noneChecked);
    g_object_unref(m_noneChecked);
}

// The group box: the message (error layout only) above the two columns of buttons. It keeps the
// size of ten buttons whatever is shown, so the window looks the same for any number of adapters
// and for the message.
void CZelLinkSelectWindow::BuildGroup() {
    m_group = gtk_frame_new(kZelLinkGroupText);
    gtk_container_set_border_width(GTK_CONTAINER(m_group), kBorder);
    GtkWidget* content = gtk_dialog_get_content_area(Dialog());
    gtk_box_pack_start(GTK_BOX(content), m_group, TRUE, TRUE, 0);

    GtkWidget* inside = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_set_border_width(GTK_CONTAINER(inside), kBorder);
    gtk_container_add(GTK_CONTAINER(m_group), inside);

    m_message = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(m_message), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(m_message), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(m_message), TRUE);
    gtk_widget_set_no_show_all(m_message, TRUE);
    gtk_box_pack_start(GTK_BOX(inside), m_message, FALSE, FALSE, 0);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), kRowSpacing);
    gtk_grid_set_column_spacing(GTK_GRID(grid), kColumnSpacing);
    gtk_grid_set_column_homogeneous(GTK_GRID(grid), TRUE);
    gtk_box_pack_start(GTK_BOX(inside), grid, FALSE, FALSE, 0);

    m_noneChecked = gtk_radio_button_new(nullptr);
    g_object_ref_sink(m_noneChecked);
    GSList* members = gtk_radio_button_get_group(GTK_RADIO_BUTTON(m_noneChecked));
    for (int k = 0; k < kMaxZelLinkButtons; ++k) {
        // Until shown, a button has the template's placeholder text.
        const std::string placeholder = ZelLinkButtonText(static_cast<std::uint32_t>(k + 1));
        GtkWidget* button = gtk_radio_button_new_with_label(members, placeholder.c_str());
        members = gtk_radio_button_get_group(GTK_RADIO_BUTTON(button));
        gtk_widget_set_no_show_all(button, TRUE);
        const ZelLinkButtonCell cell = ZelLinkButtonCellOf(k);
        gtk_grid_attach(GTK_GRID(grid), button, cell.column, cell.row, 1, 1);
        // Referenced: the window may be destroyed under the modal loop (the program ending).
        m_buttons[static_cast<std::size_t>(k)] = GTK_WIDGET(g_object_ref(button));
    }
    const GtkRequisition button = LargestButton(m_buttons.front());
    const int columns = (kMaxZelLinkButtons + kZelLinkButtonsPerColumn - 1) / kZelLinkButtonsPerColumn;
    const int width = columns * button.width + (columns - 1) * kColumnSpacing;
    // A size request counts the container's border.
    gtk_widget_set_size_request(
        inside, 2 * kBorder + width,
        2 * kBorder + kZelLinkButtonsPerColumn * button.height + (kZelLinkButtonsPerColumn - 1) * kRowSpacing);
    // The message wraps within the same width (a wrapping label asks for no more than its size
    // request once its own widest wish is a single character).
    gtk_label_set_max_width_chars(GTK_LABEL(m_message), 1);
    gtk_widget_set_size_request(m_message, width, -1);
    gtk_widget_show_all(content);
}

void CZelLinkSelectWindow::ShowButtons(const ZelLinkSelectContent& content) {
    for (std::size_t k = 0; k < content.buttons.size(); ++k) {
        GtkWidget* button = m_buttons.at(k);
        gtk_button_set_label(GTK_BUTTON(button), content.buttons[k].text.c_str());
        gtk_widget_set_sensitive(button, content.buttons[k].enabled ? TRUE : FALSE);
        gtk_widget_show(button);
    }
    m_initialChoice = content.checked;
    SetChecked(m_initialChoice);
}

void CZelLinkSelectWindow::ShowError(const ZelLinkSelectContent& content) {
    gtk_frame_set_label(GTK_FRAME(m_group), content.group.c_str());
    gtk_label_set_text(GTK_LABEL(m_message), content.message.c_str());
    gtk_widget_show(m_message);
    gtk_widget_hide(m_cancel);  // OK alone stays in the middle
    SetChecked(-1);
}

void CZelLinkSelectWindow::SetChecked(int index) {
    GtkWidget* member = index >= 0 ? Button(index) : m_noneChecked;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(member), TRUE);
}

int CZelLinkSelectWindow::CheckedButton() const {
    for (int k = 0; k < kMaxZelLinkButtons; ++k) {
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Button(k)))) return k;
    }
    return -1;
}

void CZelLinkSelectWindow::OnToggled(GtkToggleButton* button, gpointer self) {
    auto* window = static_cast<CZelLinkSelectWindow*>(self);
    if (!gtk_toggle_button_get_active(button) || !window->m_onPointed) return;
    const auto found = std::find(window->m_buttons.begin(), window->m_buttons.end(), GTK_WIDGET(button));
    window->m_onPointed(static_cast<int>(found - window->m_buttons.begin()));
}

}  // namespace zel
