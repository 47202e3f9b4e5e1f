#pragma once
// The window of the adapter selection dialog: caption "Zel-Link", the group "Select one Zel-Link"
// with one radio button "ID: %08x" per listed adapter in two columns (buttons 0-4 left, 5-9
// right), OK (the default) and Cancel, both centred at the bottom. An adapter another program
// holds has its button disabled. A list with two equal IDs, or more adapters than buttons, gets
// the error layout instead: the group reads "Error" and holds the message, the buttons and Cancel
// are gone and OK stands alone in the middle.
//
// GTK only: the dialog class runs it and drives the probe; the tests build it on its own.

#include <gtk/gtk.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/dialogs/zel_link_select_rules.h"

namespace zel {

class CZelLinkSelectWindow {
public:
    // `isInUse` tells whether another program holds an adapter (asked only in the normal layout);
    // `preferredIndex` is the button to check first (-1: the first enabled one).
    CZelLinkSelectWindow(GtkWindow* parent, const std::vector<std::uint32_t>& adapterIds,
                         const std::function<bool(std::uint32_t)>& isInUse, int preferredIndex);
    ~CZelLinkSelectWindow();
    CZelLinkSelectWindow(const CZelLinkSelectWindow&) = delete;
    CZelLinkSelectWindow& operator=(const CZelLinkSelectWindow&) = delete;

    GtkDialog* Dialog() const { return GTK_DIALOG(m_dialog); }
    ZelLinkListProblem Problem() const { return m_problem; }
    // The button checked when the window was built; -1 when none (always in the error layout).
    int InitialChoice() const { return m_initialChoice; }
    // The checked button now; -1 when none is.
    int CheckedButton() const;
    // Called with the button's index whenever the user checks a button; empty: nobody listens.
    void SetOnPointed(std::function<void(int)> onPointed) { m_onPointed = std::move(onPointed); }

    // The parts, for tests.
    GtkWidget* Button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }
    GtkWidget* Group() const { return m_group; }
    GtkWidget* Message() const { return m_message; }
    GtkWidget* Ok() const { return m_ok; }
    GtkWidget* Cancel() const { return m_cancel; }

private:
    void BuildGroup();
    void ShowButtons(const ZelLinkSelectContent& content);
    void ShowError(const ZelLinkSelectContent& content);
    void SetChecked(int index);
    static void OnToggled(GtkToggleButton* button, gpointer self);

    GtkWidget* m_dialog = nullptr;  // referenced until destruction
    GtkWidget* m_group = nullptr;
    GtkWidget* m_message = nullptr;
    std::array<GtkWidget*, kMaxZelLinkButtons> m_buttons{};  // referenced until destruction
    // The group's member that is never shown: checked when no button is (a GTK radio group
    // always has one member checked). Referenced until destruction.
    GtkWidget* m_noneChecked = nullptr;
    GtkWidget* m_ok = nullptr;
    GtkWidget* m_cancel = nullptr;
    ZelLinkListProblem m_problem = ZelLinkListProblem::None;
    int m_initialChoice = -1;
    std::function<void(int)> m_onPointed;
};

}  // namespace zel
