// The adapter selection window on a real display: which buttons it shows with which texts and
// states, where they stand, and the error layout.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/gtk/zel_link_select_window.h"
#include "app_gtk/support/gtk_display.h"

namespace zel {
namespace {

using test::RunMainLoopUntil;

// Both error texts must match the message label word for word; when a list has twins and more than
// ten adapters, the duplicate text is the one expected, as the eleven-with-twins case shows.
constexpr const char* kDuplicateText =
    "Found multiple Zel-Links with same ID!\n\nPlease remove some of them to continue ...";
constexpr const char* kTooManyText = "Too many Zel-Links detected!\n\nPlease remove some of them to continue ...";

// Builds `count` distinct IDs, each 0x11 above the one before (0x5E1EC700, 0x5E1EC711, 0x5E1EC722,
// ...), so every button label differs and twins appear only where a test makes them.
std::vector<std::uint32_t> Ids(std::uint32_t count) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < count; ++i) ids.push_back(0x5E1EC700u + i * 0x11u);
    return ids;
}

// A widget's rectangle in its toplevel's coordinates, so buttons inside different containers can
// be compared with each other and with the dialog's width.
struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Integer halving: x 10 and width 75 give 47.
    int CentreX() const { return x + width / 2; }
};

// The origin is translated into the toplevel, and the sizes are the allocation of the last layout,
// so the numbers mean something only after ShownWindow has waited for the layout.
Place PlaceOf(GtkWidget* widget) {
    Place place;
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &place.x, &place.y);
    place.width = gtk_widget_get_allocated_width(widget);
    place.height = gtk_widget_get_allocated_height(widget);
    return place;
}

// gtk_widget_is_visible also requires every parent to be visible, so a button inside a hidden
// container counts as not shown.
bool Shown(GtkWidget* widget) { return gtk_widget_is_visible(widget) != FALSE; }

std::string Label(GtkWidget* button) { return gtk_button_get_label(GTK_BUTTON(button)); }

// A window shown on the display, its layout done.
class ShownWindow {
public:
    // The predicate copies `held` and is asked about IDs, not list indices; `preferred` -1 is the
    // "no preference" value the cases use.
    ShownWindow(const std::vector<std::uint32_t>& ids, std::set<std::uint32_t> held = {}, int preferred = -1)
        : m_window(nullptr, ids, [held](std::uint32_t id) { return held.count(id) != 0; }, preferred) {
        // Shown first, then the main loop runs until the dialog is mapped and OK's allocated width
        // exceeds 1, that is until a layout has run; place and size checks before that would
        // compare unset allocations, and after 5 s the test fails instead of hanging.
        gtk_widget_show(GTK_WIDGET(m_window.Dialog()));
        EXPECT_TRUE(RunMainLoopUntil([this] {
            GtkWidget* dialog = GTK_WIDGET(m_window.Dialog());
            return gtk_widget_get_mapped(dialog) && gtk_widget_get_allocated_width(m_window.Ok()) > 1;
        })) << "the window did not come up";
    }
    // Both operators hand out the wrapped window, so tests write window->Ok() while Width and
    // Height stay on the wrapper.
    CZelLinkSelectWindow& operator*() { return m_window; }
    CZelLinkSelectWindow* operator->() { return &m_window; }
    int Width() { return gtk_widget_get_allocated_width(GTK_WIDGET(m_window.Dialog())); }
    int Height() { return gtk_widget_get_allocated_height(GTK_WIDGET(m_window.Dialog())); }

private:
    CZelLinkSelectWindow m_window;
};

// A key pressed and released in `window`, as the display would deliver it.
void PressKey(GtkWidget* window, guint keyval) {
    // The event must carry a hardware keycode and group as a real key would, so the first keymap
    // entry for `keyval` is used; ASSERT_TRUE returns from this void function when the keymap has
    // no key for it.
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count));
    // Press then release, each delivered through gtk_main_do_event as if it came from the display;
    // the event's window gets its own reference because gdk_event_free releases it.
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
        // The keyboard device of the display's default seat is attached, since GTK dispatches key
        // events by device.
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

class ZelLinkSelectWindowTest : public ::testing::Test {
protected:
    // Each test is skipped, not failed, when no display is there.
    void SetUp() override { ZEL_NEED_GTK_DISPLAY(); }
};

TEST_F(ZelLinkSelectWindowTest, OneButtonPerAdapterHeldOnesDisabledTheRestHidden) {
    // `held` holds list indices, turned into IDs further down; `checked` is the index of the
    // button expected checked at start, -1 for none.
    struct Case {
        const char* name;
        std::uint32_t count;
        std::set<std::uint32_t> held;  // list indices of the adapters another program holds
        int preferred;
        int checked;
    };
    // The expected checks follow these rules: the first enabled button unless a preferred index is
    // in range and free, so preferred 7 in a list of four with 0 held gives 1, and with every
    // button held nothing is checked.
    const Case cases[] = {
        {"one free adapter", 1, {}, -1, 0},
        {"three, the first held", 3, {0}, -1, 1},
        {"three, the middle held", 3, {1}, -1, 0},
        {"all held: none checked", 2, {0, 1}, -1, -1},
        {"a preferred one", 4, {}, 2, 2},
        {"a preferred one past the list", 4, {0}, 7, 1},
        {"ten", 10, {9}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> ids = Ids(c.count);
        std::set<std::uint32_t> heldIds;
        for (const std::uint32_t index : c.held) heldIds.insert(ids[index]);
        // A fresh window each case, destroyed when the iteration ends.
        ShownWindow window(ids, heldIds, c.preferred);

        EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(window->Dialog())), std::string("Zel-Link"));
        EXPECT_EQ(gtk_frame_get_label(GTK_FRAME(window->Group())), std::string("Select one Zel-Link"));
        EXPECT_EQ(window->Problem(), ZelLinkListProblem::None);
        EXPECT_FALSE(Shown(window->Message()));
        EXPECT_TRUE(Shown(window->Ok()));
        EXPECT_TRUE(Shown(window->Cancel()));
        // Every one of the kMaxZelLinkButtons slots is checked: those past `count` must be hidden,
        // the listed ones labelled with their ID as eight lowercase hex digits and sensitive only
        // when not held.
        for (int k = 0; k < kMaxZelLinkButtons; ++k) {
            SCOPED_TRACE("button " + std::to_string(k));
            GtkWidget* button = window->Button(k);
            const bool listed = k < static_cast<int>(c.count);
            EXPECT_EQ(Shown(button), listed);
            if (!listed) continue;
            // 16 bytes hold "ID: ", eight digits and the terminating NUL, 13 in all.
            char text[16];
            std::snprintf(text, sizeof text, "ID: %08x", ids[static_cast<std::size_t>(k)]);
            EXPECT_EQ(Label(button), text);
            EXPECT_EQ(gtk_widget_is_sensitive(button) != FALSE, c.held.count(static_cast<std::uint32_t>(k)) == 0);
        }
        // At start InitialChoice and CheckedButton agree; clicks change only CheckedButton, as the
        // pointing test shows.
        EXPECT_EQ(window->InitialChoice(), c.checked);
        EXPECT_EQ(window->CheckedButton(), c.checked);
        // OK answers Return.
        EXPECT_TRUE(gtk_widget_has_default(window->Ok()));
    }
}

TEST_F(ZelLinkSelectWindowTest, TenButtonsStandInTwoColumnsOfFiveAndThePairOfButtonsInTheMiddle) {
    ShownWindow window(Ids(10));
    // Buttons 0 to 4 share button 0's x and buttons 5 to 9 share button 5's x; within each column
    // every button stands lower than the one before it.
    for (int k = 0; k < kMaxZelLinkButtons; ++k) {
        SCOPED_TRACE("button " + std::to_string(k));
        const Place place = PlaceOf(window->Button(k));
        const Place top = PlaceOf(window->Button(k < 5 ? 0 : 5));
        EXPECT_EQ(place.x, top.x) << "one column";
        if (k % 5 != 0) {
            EXPECT_GT(place.y, PlaceOf(window->Button(k - 1)).y) << "below the one before";
        }
    }
    // The second column starts at or right of the first column's right edge, its top row level
    // with the first.
    EXPECT_GE(PlaceOf(window->Button(5)).x, PlaceOf(window->Button(0)).x + PlaceOf(window->Button(0)).width);
    EXPECT_EQ(PlaceOf(window->Button(5)).y, PlaceOf(window->Button(0)).y);

    const Place ok = PlaceOf(window->Ok());
    const Place cancel = PlaceOf(window->Cancel());
    EXPECT_LT(ok.x + ok.width, cancel.x) << "OK left of Cancel";
    EXPECT_EQ(ok.y, cancel.y);
    // The middle of the span from OK's left edge to Cancel's right edge must be within one pixel
    // of half the dialog's width; the pixel of slack covers integer halving of odd widths.
    EXPECT_LE(std::abs((ok.x + cancel.x + cancel.width) / 2 - window.Width() / 2), 1) << "the pair in the middle";
    // The pair stands below the bottom edge of button 4, the lowest of the first column.
    EXPECT_GT(ok.y, PlaceOf(window->Button(4)).y + PlaceOf(window->Button(4)).height) << "below the buttons";
}

TEST_F(ZelLinkSelectWindowTest, TheWindowHasOneSizeForAnyNumberOfAdaptersAndForTheMessage) {
    // Three windows are up at once; eleven adapters bring the error layout, yet all three must
    // share one size, so switching layout never resizes the window.
    ShownWindow one(Ids(1));
    ShownWindow ten(Ids(10));
    ShownWindow eleven(Ids(11));
    EXPECT_EQ(one.Width(), ten.Width());
    EXPECT_EQ(one.Height(), ten.Height());
    EXPECT_EQ(eleven.Width(), ten.Width());
    EXPECT_EQ(eleven.Height(), ten.Height());
}

TEST_F(ZelLinkSelectWindowTest, DuplicateIdsOrMoreThanTenShowTheErrorWithOkAloneInTheMiddle) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ids;
        const char* message;
    };
    std::vector<std::uint32_t> elevenWithTwins = Ids(11);
    // Copying ID 0 into slot 1 makes the list both too long and twinned, and the duplicate text is
    // expected.
    elevenWithTwins[1] = elevenWithTwins[0];
    const Case cases[] = {
        {"two adapters with one ID", {0x1234, 0x5678, 0x1234}, kDuplicateText},
        {"eleven", Ids(11), kTooManyText},
        {"eleven with twins: the twins first", elevenWithTwins, kDuplicateText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownWindow window(c.ids);
        EXPECT_NE(window->Problem(), ZelLinkListProblem::None);
        EXPECT_EQ(gtk_frame_get_label(GTK_FRAME(window->Group())), std::string("Error"));
        EXPECT_TRUE(Shown(window->Message()));
        EXPECT_EQ(gtk_label_get_text(GTK_LABEL(window->Message())), std::string(c.message));
        // In the error layout every adapter button and Cancel are hidden, OK stands alone centred
        // within one pixel, and nothing is checked.
        for (int k = 0; k < kMaxZelLinkButtons; ++k) EXPECT_FALSE(Shown(window->Button(k))) << k;
        EXPECT_FALSE(Shown(window->Cancel()));
        EXPECT_TRUE(Shown(window->Ok()));
        const Place ok = PlaceOf(window->Ok());
        EXPECT_LE(std::abs(ok.CentreX() - window.Width() / 2), 1)
            << ok.x << "+" << ok.width << " in " << window.Width();
        EXPECT_EQ(window->InitialChoice(), -1);
        EXPECT_EQ(window->CheckedButton(), -1);
    }
}

TEST_F(ZelLinkSelectWindowTest, CheckingAButtonTellsWhichOneNotTheCheckMadeAtStart) {
    ShownWindow window(Ids(7), {}, 3);
    std::vector<int> pointed;
    // Registered after construction; clicking 6 then 0 reports each, a second click on the checked
    // 0 reports nothing, and InitialChoice keeps the 3 made at start while CheckedButton follows
    // the clicks.
    window->SetOnPointed([&pointed](int index) { pointed.push_back(index); });
    gtk_button_clicked(GTK_BUTTON(window->Button(6)));
    gtk_button_clicked(GTK_BUTTON(window->Button(0)));
    gtk_button_clicked(GTK_BUTTON(window->Button(0)));  // already checked: no news
    EXPECT_EQ(pointed, (std::vector<int>{6, 0}));
    EXPECT_EQ(window->CheckedButton(), 0);
    EXPECT_EQ(window->InitialChoice(), 3);
}

TEST_F(ZelLinkSelectWindowTest, ReturnOnTheCheckedButtonPressesOkAndEscapeCloses) {
    struct Case {
        const char* name;
        guint key;
        int response;
    };
    const Case cases[] = {
        {"Return", GDK_KEY_Return, GTK_RESPONSE_OK},
        {"Escape", GDK_KEY_Escape, GTK_RESPONSE_DELETE_EVENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownWindow window(Ids(3));
        int response = GTK_RESPONSE_NONE;
        // Unary + turns the captureless lambda into a plain function pointer that G_CALLBACK can
        // cast; the answer lands in `response`, which starts at GTK_RESPONSE_NONE so the wait
        // below can tell when one came.
        g_signal_connect(window->Dialog(), "response", G_CALLBACK(+[](GtkDialog*, int id, gpointer into) {
                             *static_cast<int*>(into) = id;
                         }),
                         &response);
        // The checked button has the window's focus.
        ASSERT_EQ(gtk_window_get_focus(GTK_WINDOW(window->Dialog())), window->Button(0));
        // Return is delivered to the focused, checked button and must answer OK, while Escape
        // closes with GTK_RESPONSE_DELETE_EVENT; the main loop then runs until the handler has
        // recorded an answer.
        PressKey(GTK_WIDGET(window->Dialog()), c.key);
        EXPECT_TRUE(RunMainLoopUntil([&] { return response != GTK_RESPONSE_NONE; }));
        EXPECT_EQ(response, c.response);
    }
}

}  // namespace
}  // namespace zel
