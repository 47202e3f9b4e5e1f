// Choosing one adapter among several (ChooseAdapter, ListAdapterIds, SwitchAdapter) on simulated
// adapters, with the dialog as a script: when it is asked, what it is shown, and which adapter is
// selected and bound in the lock afterwards.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ice/adapter_choice.h"
#include "ice/support/scripted_dialog.h"
#include "ice/support/session_fixture.h"
#include "lock/lock_names.h"
#include "lock/one_instance2.h"
#include "lock/support/held_adapters.h"

namespace zel::testing {
namespace {

using enum AdapterChoiceResult;

using Ids = std::vector<std::uint32_t>;

// Generation-1 HID adapters with these IDs, in global order.
std::vector<std::string> AdaptersWithIds(const Ids& ids) {
    // Each adapter is a simulator setup line with its ID as eight uppercase hex digits; the
    // vector's order is the global order the session finds them in.
    std::vector<std::string> setups;
    for (const std::uint32_t id : ids) {
        char setup[64];
        std::snprintf(setup, sizeof setup, "pid=0x5202,id=%08X", static_cast<unsigned>(id));
        setups.push_back(setup);
    }
    return setups;
}

Ids Range(std::uint32_t first, std::uint32_t count) {
    Ids ids;
    // Consecutive IDs: Range(0x100, 3) gives 0x100, 0x101, 0x102.
    for (std::uint32_t i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

class ChoiceTest : public SessionTest {
protected:
    // The simulator with these adapters, found by the session as Open finds them.
    CZelICE& Found(const std::vector<std::string>& setups) {
        // Finding the adapters right after Start gives the session its list before any choice or
        // listing is made.
        CZelICE& session = Start(setups);
        session.FindAdapters(false);
        return session;
    }

    // The own ID of the adapter the session has selected.
    std::uint32_t SelectedId() { return m_session->ReadAdapterID(); }
};

struct ChoiceCase {
    const char* name;
    // `shown` empty means the dialog must not appear at all, and an empty `disabled` means every
    // shown button was enabled.
    Ids adapters;                      // their IDs in global order
    std::vector<std::string> control;  // simulator commands before the choice
    std::optional<std::uint32_t> boundId;  // the lock's ID from an earlier choice
    Ids known;                             // the lock's known list from an earlier dialog
    Ids heldElsewhere;                     // adapters another program holds
    std::vector<AdapterSelectOutcome> answers;
    AdapterChoiceResult code;
    std::optional<Ids> shown;             // what the dialog listed (none: not shown)
    std::vector<bool> disabled;           // the buttons it showed disabled
    std::optional<std::uint32_t> chosen;  // the adapter selected and bound after a choice
    Ids knownAfter;
};
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class ChoiceCaseTest : public ChoiceTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceCaseTest, DecidesAsTheRulesSay) {
    const ChoiceCase& c = GetParam();
    CZelICE& session = Found(AdaptersWithIds(c.adapters));
    // Every simulator command must answer "ok\n"; faults and unplugs are applied after finding, so
    // they hit adapters the session already knows.
    for (const std::string& line : c.control) ASSERT_EQ(Sim().Control(line), "ok\n") << line;
    // The lock is bound only when the case says an earlier choice bound it, so "no ID bound" stays
    // truly unbound.
    if (c.boundId) m_lock->SetAdapterId(*c.boundId);
    m_lock->SetKnownAdapters(c.known);
    test::HeldAdapters held(c.heldElsewhere);
    // The dialog gives the case's answers and records what it was shown, the preferred index and
    // the disabled flags.
    ScriptedDialog dialog(c.answers);

    EXPECT_EQ(ChooseAdapter(session, *m_lock, dialog), c.code);

    // When shown, it is shown exactly once, with no preferred button.
    if (c.shown) {
        ASSERT_EQ(dialog.shown.size(), 1u) << "the dialog was shown once";
        EXPECT_EQ(dialog.shown[0], *c.shown);
        EXPECT_EQ(dialog.preferred[0], -1);
        EXPECT_EQ(dialog.disabled[0], c.disabled.empty() ? std::vector<bool>(c.shown->size(), false) : c.disabled);
    } else {
        EXPECT_TRUE(dialog.shown.empty()) << "decided without the dialog";
    }
    // After a choice the lock must be bound to the chosen ID and the session must have selected
    // that same adapter; otherwise the lock stays unbound, and in every case the known list ends
    // as expected and no lock is taken.
    std::uint32_t bound = 0;
    if (c.chosen) {
        ASSERT_TRUE(m_lock->GetAdapterId(bound));
        EXPECT_EQ(bound, *c.chosen);
        EXPECT_EQ(SelectedId(), *c.chosen) << "the selected adapter is the one bound";
    } else {
        EXPECT_FALSE(m_lock->GetAdapterId(bound)) << "the lock is left unbound";
    }
    EXPECT_EQ(m_lock->GetKnownAdapters(), c.knownAfter);
    EXPECT_FALSE(m_lock->IsLocked()) << "choosing takes no lock";
}

constexpr std::uint32_t A = 0x1A2B3C4D;
constexpr std::uint32_t B = 0x00C0FFEE;
constexpr std::uint32_t C = 0x7F000001;

// Read off the cases: one free adapter matching the lock is chosen silently, a bound but unknown,
// a held or a new adapter brings the dialog, eleven adapters or twins always ask, an index past
// the list chooses none, a failed probe asks to search again, and an adapter that cannot be
// identified is left out without shifting the others' global indices.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceCaseTest,
    ::testing::Values(
        ChoiceCase{"one_adapter_no_id_bound", {A}, {}, {}, {}, {}, {}, Chosen, {}, {}, A, {A}},
        ChoiceCase{"one_adapter_as_last_time", {A}, {}, A, {A}, {}, {}, Chosen, {}, {}, A, {A}},
        ChoiceCase{"one_adapter_bound_but_not_known", {A}, {}, A, {}, {}, {Pick(0)}, Chosen, Ids{A}, {}, A, {A}},
        ChoiceCase{"one_adapter_as_last_time_but_held", {A}, {}, A, {A}, {A}, {OkWithNone()}, NoneChosen,
                   Ids{A}, {true}, {}, {A}},
        ChoiceCase{"two_as_last_time_the_last_free", {A, B}, {}, B, {B, A}, {}, {}, Chosen, {}, {}, B, {B, A}},
        ChoiceCase{"two_as_last_time_the_last_held", {A, B}, {}, B, {B, A}, {B}, {Pick(0)}, Chosen,
                   Ids{A, B}, {false, true}, A, {B, A}},
        ChoiceCase{"a_new_adapter_since_last_time", {A, B, C}, {}, B, {B, A}, {}, {Pick(2)}, Chosen,
                   Ids{A, B, C}, {}, C, {B, A, C}},
        ChoiceCase{"two_and_none_bound", {A, B}, {}, {}, {B, A}, {}, {Pick(1)}, Chosen, Ids{A, B}, {}, B,
                   {B, A}},
        ChoiceCase{"ten_adapters", Range(0x100, 10), {}, {}, {}, {}, {Pick(9)}, Chosen, Range(0x100, 10), {},
                   0x109, Range(0x100, 10)},
        ChoiceCase{"eleven_adapters_message", Range(0x100, 11), {}, {}, {}, {}, {Cancel()}, Cancelled,
                   Range(0x100, 11), {}, {}, Range(0x100, 11)},
        ChoiceCase{"two_with_one_id_never_silent", {A, A}, {}, A, {A, A}, {}, {Cancel()}, Cancelled, Ids{A, A},
                   {}, {}, {A, A}},
        ChoiceCase{"no_enabled_button_ok", {A, B}, {}, {}, {}, {A, B}, {OkWithNone()}, NoneChosen, Ids{A, B},
                   {true, true}, {}, {B, A}},
        ChoiceCase{"no_enabled_button_cancel", {A, B}, {}, {}, {}, {A, B}, {Cancel()}, Cancelled, Ids{A, B},
                   {true, true}, {}, {B, A}},
        ChoiceCase{"chosen_index_past_the_list", {A, B}, {}, {}, {}, {}, {Pick(2)}, NoneChosen, Ids{A, B}, {}, {},
                   {B, A}},
        ChoiceCase{"probe_failed", {A, B}, {}, B, {}, {}, {ProbeFails()}, SearchAgain, Ids{A, B}, {}, {},
                   {B, A}},
        // Adapter 0 cannot be identified: the button of B must still select B (global index 2).
        ChoiceCase{"left_out_adapter_keeps_the_others_apart", {C, A, B}, {"fault 0 flash-fail"}, {}, {}, {},
                   {Pick(1)}, Chosen, Ids{A, B}, {}, B, {B, A}},
        ChoiceCase{"left_out_leaves_one_chosen_silently", {C, A}, {"fault 0 flash-fail"}, {}, {}, {}, {},
                   Chosen, {}, {}, A, {A}},
        ChoiceCase{"none_identified", {C}, {"fault 0 flash-fail"}, C, {C}, {}, {}, NoneChosen, {}, {}, {}, {C}},
        ChoiceCase{"none_plugged", {A}, {"unplug 0"}, A, {A}, {}, {}, NoneChosen, {}, {}, {}, {A}}),
    [](const auto& param) { return std::string(param.param.name); });

// Adapter 1 fails to be identified and is left out of the listing, yet selection 2 is kept and B
// keeps global index 2.
TEST_F(ChoiceTest, ListingLeavesOutWhatCannotBeIdentifiedAndKeepsTheSelection) {
    CZelICE& session = Found(AdaptersWithIds({A, C, B}));
    ASSERT_EQ(Sim().Control("fault 1 flash-fail"), "ok\n");
    session.SelectAdapter(2);
    EXPECT_EQ(ListAdapterIds(session), (Ids{A, B}));
    EXPECT_EQ(session.GetSelectedAdapter(), 2u);
    const std::vector<ListedAdapter> listed = session.GetListedAdapters();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].id, B);
    EXPECT_EQ(listed[1].globalIndex, 2u);

    // SwitchAdapter acts only when the IDs given equal the last listing and the index lies inside
    // it: index 1 of {A, B} selects global 2, index 0 selects 0, and a different list or index 2
    // leaves the selection alone.
    SwitchAdapter(session, 1, {A, B});
    EXPECT_EQ(session.GetSelectedAdapter(), 2u);
    SwitchAdapter(session, 0, {A, B});
    EXPECT_EQ(session.GetSelectedAdapter(), 0u);
    SwitchAdapter(session, 1, {A, C});
    EXPECT_EQ(session.GetSelectedAdapter(), 0u) << "a list that is not the last listing selects nothing";
    SwitchAdapter(session, 2, {A, B});
    EXPECT_EQ(session.GetSelectedAdapter(), 0u) << "past the list: nothing";

    // Closing empties both the ID listing and the listed adapters.
    session.CloseAdapters();
    EXPECT_TRUE(ListAdapterIds(session).empty());
    EXPECT_TRUE(session.GetListedAdapters().empty()) << "closing forgets the listing";
}

TEST_F(ChoiceTest, ListingWaitsForAnotherProgramThatHoldsTheSelectionMutex) {
    CZelICE& session = Found(AdaptersWithIds({A}));
    std::atomic<bool> listed{false};
    std::thread holder;
    {
        COneInstance2 selection;
        selection.SetName(kSelectionMutexBaseName);
        // The lock is asserted before the thread starts, so a failed assertion returns with no
        // joinable thread behind it.
        selection.CreateAndLock(0);
        ASSERT_TRUE(selection.IsLocked());
        // The thread lists while this process holds the selection mutex; after 300 ms it must
        // still be waiting, and releasing the mutex lets it finish before the join.
        holder = std::thread([&] {
            ListAdapterIds(session);
            listed = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(listed) << "the listing waits for the selection mutex";
        selection.UnlockAndClose();
    }
    holder.join();
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace zel::testing
