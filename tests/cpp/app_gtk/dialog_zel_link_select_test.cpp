// The adapter selection dialog as the program runs it: a modal window over a session on the
// in-process simulator, asked from a thread of its own (as the mirror thread asks), which runs the
// probe blinking the pointed adapter. The test acts on the window from the GTK main loop, as a
// user would.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/gtk/dialog_zel_link_select.h"
#include "app_gtk/support/gtk_display.h"
#include "ice/adapter_choice.h"
#include "ice/support/session_fixture.h"
#include "lock/ice_global_mutex.h"
#include "lock/support/held_adapters.h"

namespace zel {
namespace {

using namespace std::chrono_literals;

// After this many milliseconds the User fails the test and closes the dialog.
constexpr guint kGiveUpMs = 15000;

// The dialog window on the screen, and its parts.
GtkDialog* ShownSelectDialog() {
    GtkDialog* found = nullptr;
    // Only the list is freed afterwards; the windows belong to GTK. When more than one dialog
    // matches, the last one found is returned.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        const gchar* title = gtk_window_get_title(GTK_WINDOW(window));
        if (GTK_IS_DIALOG(window) && gtk_widget_get_mapped(window) && title != nullptr &&
            std::string(title) == "Zel-Link") {
            found = GTK_DIALOG(window);
        }
    }
    g_list_free(windows);
    return found;
}

void CollectRadioButtons(GtkWidget* widget, std::vector<GtkWidget*>& buttons) {
    if (GTK_IS_RADIO_BUTTON(widget)) buttons.push_back(widget);
    // The search does not go inside buttons, so their label children are not walked. A radio
    // button is collected before that stop.
    if (GTK_IS_CONTAINER(widget) && !GTK_IS_BUTTON(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr; child = child->next) {
            CollectRadioButtons(GTK_WIDGET(child->data), buttons);
        }
        g_list_free(children);
    }
}

// The shown button with the text of `id`.
GtkWidget* ButtonOf(GtkDialog* dialog, std::uint32_t id) {
    char text[16];
    // The text has the same form as ZelLinkButtonText. "ID: " plus eight digits plus the
    // terminator is 13 bytes, which fits in 16.
    std::snprintf(text, sizeof text, "ID: %08x", id);
    std::vector<GtkWidget*> buttons;
    CollectRadioButtons(GTK_WIDGET(dialog), buttons);
    for (GtkWidget* button : buttons) {
        // Hidden buttons are skipped, so only buttons shown to the user match.
        if (gtk_widget_get_visible(button) && std::string(gtk_button_get_label(GTK_BUTTON(button))) == text) {
            return button;
        }
    }
    // ADD_FAILURE does not stop the test. The null pointer is handed on to the caller.
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

void Press(GtkDialog* dialog, int response) {
    // Clicking the button that carries the response does what a user's click does.
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(dialog, response)));
}

// Steps a user takes on the shown window, one per call of the main loop's timer until each says
// it is done; the window is closed (and the test failed) when they take too long.
class User {
public:
    using Step = std::function<bool(GtkDialog*)>;  // true: done, go on with the next step

    // Both timers hold this object's address, which is why copying is deleted and the User must
    // outlive the main-loop run that drives it.
    explicit User(std::vector<Step> steps) : m_steps(std::move(steps)) {
        m_tick = g_timeout_add(20, &User::OnTick, this);
        m_giveUp = g_timeout_add(kGiveUpMs, &User::OnGiveUp, this);
    }
    ~User() {
        // Only timers still pending are removed, because a callback zeroes its ID once its source
        // has gone.
        if (m_tick != 0) g_source_remove(m_tick);
        if (m_giveUp != 0) g_source_remove(m_giveUp);
    }
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    bool Done() const { return m_next == m_steps.size(); }

private:
    static gboolean OnTick(gpointer self) {
        auto* user = static_cast<User*>(self);
        GtkDialog* dialog = ShownSelectDialog();
        while (dialog != nullptr && !user->Done() && user->m_steps[user->m_next](dialog)) ++user->m_next;
        if (!user->Done()) return G_SOURCE_CONTINUE;
        // G_SOURCE_REMOVE destroys the source, so its ID is cleared to keep the destructor from
        // removing it again.
        user->m_tick = 0;
        return G_SOURCE_REMOVE;
    }
    static gboolean OnGiveUp(gpointer self) {
        auto* user = static_cast<User*>(self);
        user->m_giveUp = 0;
        ADD_FAILURE() << "the dialog still stood after " << kGiveUpMs << " ms (step " << user->m_next << ")";
        // Answering with DELETE_EVENT closes the dialog, so the asking thread returns and Run's
        // loop can end.
        if (GtkDialog* dialog = ShownSelectDialog()) gtk_dialog_response(dialog, GTK_RESPONSE_DELETE_EVENT);
        return G_SOURCE_REMOVE;
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    guint m_tick = 0;
    guint m_giveUp = 0;
};

User::Step PressStep(int response) {
    return [response](GtkDialog* dialog) {
        Press(dialog, response);
        return true;
    };
}

User::Step ClickStep(std::uint32_t id) {
    return [id](GtkDialog* dialog) {
        gtk_button_clicked(GTK_BUTTON(ButtonOf(dialog, id)));
        return true;
    };
}

// The step is done only once the condition holds, and the dialog is not touched.
User::Step WaitStep(std::function<bool()> condition) {
    return [condition = std::move(condition)](GtkDialog*) { return condition(); };
}

class DialogZelLinkSelectTest : public testing::SessionTest {
protected:
    void SetUp() override {
        ZEL_NEED_GTK_DISPLAY();
        testing::SessionTest::SetUp();
        // Three simulated adapters with different IDs; after the search the session must see all
        // three.
        Start({"pid=0x5202,board=m0,id=0A0A0A01", "pid=0x5202,board=m0,id=0B0B0B02",
               "pid=0x5202,board=m0,id=0C0C0C03"});
        m_session->FindAdapters(false);
        ASSERT_EQ(m_session->GetAdapterCount(), 3u);
    }

    // The adapter IDs as the choice lists them (the session keeps where each one lies).
    std::vector<std::uint32_t> ListedIds() {
        // The order of the choice may differ from the simulator's, which is why SimIndexOf maps an
        // ID back to the simulator.
        std::vector<std::uint32_t> ids = ListAdapterIds(*m_session);
        EXPECT_EQ(ids.size(), 3u);
        return ids;
    }

    // The simulator's index of the adapter with `id`.
    std::size_t SimIndexOf(std::uint32_t id) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (m_sim->Config(i).adapterId == id) return i;
        }
        ADD_FAILURE() << "no simulated adapter " << id;
        // Returns index 0 after the failure so that callers still get an index inside the range.
        return 0;
    }

    // How often the adapter's lights changed so far.
    unsigned long LightChanges(std::uint32_t id) {
        // The simulator answers with a number in text; std::stoul throws if the reply is not one.
        return std::stoul(m_sim->Control("leds-history? " + std::to_string(SimIndexOf(id))));
    }

    unsigned long CommandCount(std::uint32_t id) {
        return std::stoul(m_sim->Control("count? " + std::to_string(SimIndexOf(id))));
    }

    // Asks for the choice as the mirror thread does (from a thread of its own, which runs the
    // probe) while `user` acts on the window the GTK thread shows; the standard output of the run
    // in `output`.
    AdapterSelectOutcome Run(const std::vector<std::uint32_t>& ids, std::vector<User::Step> steps,
                             std::string* output = nullptr) {
        CDialogZelLinkSelect window(nullptr);
        CProbingSelectDialog dialog(window);
        // The User is made before the asking thread starts, so its timers are already attached to
        // the main context the loop below runs.
        User user(std::move(steps));
        ::testing::internal::CaptureStdout();
        AdapterSelectOutcome outcome;
        std::atomic<bool> answered{false};
        // dialog.Run blocks this thread until the window is answered. The main context is then
        // woken so that the blocked iteration returns and sees the flag.
        std::thread asking([&] {
            outcome = dialog.Run(*m_session, *m_lock, ids, -1);
            answered = true;
            g_main_context_wakeup(nullptr);
        });
        while (!answered) g_main_context_iteration(nullptr, TRUE);
        asking.join();
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (output != nullptr) *output = printed;
        EXPECT_TRUE(user.Done()) << "the dialog closed before the user was done";
        EXPECT_EQ(ShownSelectDialog(), nullptr) << "the window is gone once the choice is answered";
        return outcome;
    }
};

TEST_F(DialogZelLinkSelectTest, OkAnswersTheCheckedButtonTheHeldAdapterDisabled) {
    const std::vector<std::uint32_t> ids = ListedIds();
    // With ids[0] held, its button is disabled, so the first enabled button, index 1, starts
    // checked and OK answers it.
    test::HeldAdapters held({ids[0]});
    std::vector<bool> enabled;
    const auto look = [&](GtkDialog* dialog) {
        for (const std::uint32_t id : ids) enabled.push_back(gtk_widget_is_sensitive(ButtonOf(dialog, id)) != FALSE);
        return true;
    };
    const AdapterSelectOutcome outcome = Run(ids, {look, PressStep(GTK_RESPONSE_OK)});
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(outcome.chosenIndex, 1);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.probeFailed);
}

TEST_F(DialogZelLinkSelectTest, ThePointedAdapterBlinksAndOkAnswersIt) {
    const std::vector<std::uint32_t> ids = ListedIds();
    const AdapterSelectOutcome outcome =
        Run(ids, {WaitStep([&] { return LightChanges(ids[0]) > 0; }), ClickStep(ids[2]),
                  WaitStep([&] { return LightChanges(ids[2]) > 0; }), PressStep(GTK_RESPONSE_OK)});
    EXPECT_EQ(outcome.chosenIndex, 2);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.probeFailed);
    EXPECT_EQ(LightChanges(ids[1]), 0u) << "never pointed at";
}

TEST_F(DialogZelLinkSelectTest, CancelEscapeAndTheWindowsCloseButtonCancel) {
    const std::vector<std::uint32_t> ids = ListedIds();
    struct Case {
        const char* name;
        User::Step close;
    };
    const Case cases[] = {
        {"Cancel", PressStep(GTK_RESPONSE_CANCEL)},
        {"Escape", [](GtkDialog* dialog) {
             g_signal_emit_by_name(dialog, "close");  // what GTK binds Escape to
             return true;
         }},
        {"the close button (and the program's quit request)", [](GtkDialog* dialog) {
             gtk_window_close(GTK_WINDOW(dialog));
             return true;
         }},
        {"the window destroyed from outside", [](GtkDialog* dialog) {
             gtk_widget_destroy(GTK_WIDGET(dialog));
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs a dialog of its own after pointing at ids[1], and every way of closing it
        // must count as cancelled.
        const AdapterSelectOutcome outcome = Run(ids, {ClickStep(ids[1]), c.close});
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.probeFailed);
    }
    // Cancel still reads the group.
    EXPECT_EQ(Run(ids, {ClickStep(ids[2]), PressStep(GTK_RESPONSE_CANCEL)}).chosenIndex, 2);
}

TEST_F(DialogZelLinkSelectTest, TheErrorLayoutAlwaysCancelsAndProbesNothing) {
    const std::vector<std::uint32_t> ids = ListedIds();
    std::vector<std::uint32_t> eleven = ids;
    for (std::uint32_t extra = 0; extra < 8; ++extra) eleven.push_back(0x7000 + extra);
    // One list repeats ids[0]; the other has eleven IDs, the three listed plus eight extras.
    const std::vector<std::uint32_t> lists[] = {{ids[0], ids[1], ids[0]}, eleven};
    for (const std::vector<std::uint32_t>& list : lists) {
        SCOPED_TRACE(list.size());
        const unsigned long before = CommandCount(ids[0]);
        const AdapterSelectOutcome outcome =
            Run(list, {WaitStep([start = std::chrono::steady_clock::now()] {
                           return std::chrono::steady_clock::now() - start > 700ms;  // two probe passes
                       }),
                       PressStep(GTK_RESPONSE_OK)});
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.probeFailed);
        EXPECT_EQ(outcome.chosenIndex, -1);
        EXPECT_EQ(CommandCount(ids[0]), before);
    }
}

TEST_F(DialogZelLinkSelectTest, WithEveryAdapterHeldNoneIsCheckedAndOkAnswersMinusOne) {
    const std::vector<std::uint32_t> ids = ListedIds();
    // With every adapter held, no button is checked, so OK answers -1 without cancelling.
    test::HeldAdapters held(ids);
    const AdapterSelectOutcome outcome = Run(ids, {PressStep(GTK_RESPONSE_OK)});
    EXPECT_EQ(outcome.chosenIndex, -1);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.probeFailed);
}

TEST_F(DialogZelLinkSelectTest, AProbedAdapterThatVanishesClosesTheDialogAsTheSystemNotAsCancel) {
    const std::vector<std::uint32_t> ids = ListedIds();
    const unsigned long before = CommandCount(ids[1]);
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point unplugged;
    const auto unplug = [&](GtkDialog*) {
        m_sim->Control("unplug " + std::to_string(SimIndexOf(ids[1])));
        unplugged = std::chrono::steady_clock::now();
        return true;
    };
    const AdapterSelectOutcome outcome =
        Run(ids, {ClickStep(ids[1]), WaitStep([&] { return CommandCount(ids[1]) > before; }), unplug});
    EXPECT_TRUE(outcome.probeFailed);
    EXPECT_FALSE(outcome.cancelled);
    // The next pass fails, then 350 ms pass before the window is closed.
    EXPECT_GE(std::chrono::steady_clock::now() - unplugged, 350ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(DialogZelLinkSelectTest, TheChoiceIsAnsweredOnlyOnceTheProbeHasEnded) {
    const std::vector<std::uint32_t> ids = ListedIds();
    const unsigned long before = CommandCount(ids[0]);
    std::string output;
    Run(ids, {WaitStep([&] { return CommandCount(ids[0]) > before; }), PressStep(GTK_RESPONSE_OK)}, &output);
    // The only output is the probe thread's closing line, which is printed before Run returns.
    EXPECT_EQ(output, "Thread close\n");
    const unsigned long after = CommandCount(ids[0]);
    std::this_thread::sleep_for(700ms);
    // Another 700 ms without a command shows that the probe stopped with the dialog.
    EXPECT_EQ(CommandCount(ids[0]), after) << "no command after the dialog has gone";
}

}  // namespace
}  // namespace zel
