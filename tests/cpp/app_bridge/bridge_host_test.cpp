// The host's side of the bridge against the simulator, with a carrier in memory: what the page
// tells drives the mirror and its frames reach the page as messages; the page's other messages
// reach the window; the page's own adapter choice (the browser window's) is shown, pointed,
// answered, abandoned; malformed messages change nothing; after Stop nothing reaches the page.

#include "app/bridge/bridge_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app_bridge/support/fake_carrier.h"
#include "ice/support/scripted_dialog.h"
#include "ice/zel_ice.h"
#include "platform/support/objects_folder.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// These two messages switch emulator mode on and off; both give pidValueEmpty as true, and each
// test sends them to start or stop the mirror.
const std::string kModeSwitchOn = R"({"type":"modeSwitch","emulatorMode":true,"pidValueEmpty":true})";
const std::string kModeSwitchOff = R"({"type":"modeSwitch","emulatorMode":false,"pidValueEmpty":true})";

// Each test calls Start itself, so the adapters can differ per test. The window's callbacks only
// record what reached them, so a test can check both the content and the count.
class BridgeHostTest : public test::ObjectsFolderTest {
protected:
    // The simulator with these adapters; the host on its bus with `nativeDialog` (none: the page's).
    void Start(std::initializer_list<std::string> setups, std::shared_ptr<IAdapterSelectDialog> nativeDialog = {}) {
        // Each setup string describes one simulated adapter on the simulator's bus.
        m_sim = std::make_unique<RunningSim>(setups);
        ASSERT_TRUE(m_sim->Started());
        const std::string bus = m_sim->Sim().BusDir();
        bridge::CBridgeHost::Window window;
        window.projectState = [this](const ProjectState& state) { m_states.push_back(state); };
        window.saveAnswer = [this](bool offered) { m_answers.push_back(offered); };
        window.saveFile = [this](const bridge::SaveFileRequest& request) { m_saves.push_back(request.kind + " " + request.name); };
        window.openFile = [this](bool recent) { m_opens.push_back(recent); };
        window.projectOpened = [this](bool loaded) { m_opened.push_back(loaded); };
        window.askToSave = [this](const bridge::SaveQuestionTexts& texts) { m_questions.push_back(texts.question); };
        // The factory copies the bus path into the lambda because it runs after Start has
        // returned. Each call builds a CZelICE on the lock it is given, with HID and bulk backends
        // on that bus.
        m_host = std::make_unique<bridge::CBridgeHost>(m_carrier, window, std::move(nativeDialog),
                                                       [bus](CICEGlobalMutex& lock) {
                                                           return std::make_unique<CZelICE>(
                                                               &lock, std::make_shared<platform::VbusHidBackend>(bus),
                                                               std::make_shared<platform::VbusBulkBackend>(bus));
                                                       });
        m_host->Start();
    }
    void TearDown() override {
        // Stop comes first, so the tasks drained by the pump below run against a stopped host.
        if (m_host) m_host->Stop();
        m_carrier.Pump([] { return false; }, 50ms);  // what was posted meanwhile goes nowhere
        // The host is released before the simulator whose bus its backends use. Only then does the
        // base fixture tear down.
        m_host.reset();
        m_sim.reset();
        test::ObjectsFolderTest::TearDown();
    }
    // The simulator's answer comes back as text; the tests check its first two characters for ok.
    std::string Control(const std::string& line) { return m_sim->Control(line); }

    // Pumps until the last frame sent has `id` = `text`.
    bool FrameShows(const std::string& id, const std::string& text, std::chrono::milliseconds limit = 5s) {
        // Only the last mirror frame counts, so an earlier frame that showed the text does not
        // satisfy the check. The result is false once the limit passes.
        return m_carrier.Pump(
            [&] {
                const auto frames = m_carrier.Sent("mirrorFrame");
                return !frames.empty() && frames.back()[id] == text;
            },
            limit);
    }
    // This counts adapterChoice messages sent to the page; the default asks for at least one.
    bool ChoiceShown(std::size_t count = 1) {
        return m_carrier.Pump([&] { return m_carrier.Sent("adapterChoice").size() >= count; });
    }
    // The answer's first word is the count of light changes on the adapter at that index. An
    // answer of "12 ..." gives 12, and a non-numeric first word makes stoul throw.
    unsigned LightChanges(int index) {
        const std::string answer = Control("leds-history? " + std::to_string(index));
        return static_cast<unsigned>(std::stoul(answer.substr(0, answer.find(' '))));
    }

    // The carrier is declared before the host, so it is destroyed after the host that holds it.
    FakeCarrier m_carrier;
    std::unique_ptr<RunningSim> m_sim;
    std::unique_ptr<bridge::CBridgeHost> m_host;
    // One vector per window callback, in call order.
    std::vector<ProjectState> m_states;
    std::vector<bool> m_answers;
    std::vector<std::string> m_saves;
    std::vector<bool> m_opens;
    std::vector<bool> m_opened;
    std::vector<std::string> m_questions;
};

TEST_F(BridgeHostTest, TheModeSwitchDrivesTheMirrorAndItsFramesReachThePage) {
    // The chip value in the setup is what the mirror's PIDValue shows.
    Start({"pid=0x5200,board=m0,chip=0x00F25841"});
    // Switching off first shows that the page sees the lost link before anything is live.
    m_host->OnPageMessage(kModeSwitchOff);
    ASSERT_TRUE(FrameShows("connLost", "disconnect"));
    m_host->OnPageMessage(kModeSwitchOn);
    ASSERT_TRUE(FrameShows("connLost", ""));
    ASSERT_TRUE(FrameShows("PIDValue", "0x00F25841"));
    // A full register dump is 108 characters: twelve groups of eight hex digits, each followed by
    // a comma.
    ASSERT_TRUE(m_carrier.Pump([&] { return m_carrier.Sent("mirrorFrame").back()["registerValue"].get<std::string>().size() == 108u; }));

    // A still glass sends nothing more.
    ASSERT_EQ(Control("demo 0 off").substr(0, 2), "ok");
    // The first wait lets frames already in flight arrive. The count taken after it must then stay
    // the same over the next 300 ms.
    m_carrier.Pump([] { return false; }, 200ms);
    const std::size_t settled = m_carrier.Sent("mirrorFrame").size();
    m_carrier.Pump([] { return false; }, 300ms);
    EXPECT_EQ(m_carrier.Sent("mirrorFrame").size(), settled);

    // The page told again (it loaded again): the whole frame once more.
    m_host->OnPageMessage(kModeSwitchOn);
    // Nothing changed on the glass, yet the repeated switch brings at least one new frame.
    EXPECT_TRUE(m_carrier.Pump([&] { return m_carrier.Sent("mirrorFrame").size() > settled; }));

    m_host->OnPageMessage(kModeSwitchOff);
    EXPECT_TRUE(FrameShows("connLost", "disconnect"));
    // Switching off clears the PID as well as reporting the link lost.
    EXPECT_TRUE(FrameShows("PIDValue", ""));
}

// Each valid message is sent once, so every callback must have fired exactly once. None of the
// malformed messages may add to any of them.
TEST_F(BridgeHostTest, ThePagesOtherMessagesReachTheWindowAndMalformedOnesChangeNothing) {
    Start({"pid=0x5200,board=m0"});
    m_host->OnPageMessage(R"({"type":"projectState","name":"Demo clock","unsaved":true,"saving":false})");
    // RequestSave sends a save message to the page; it is the single one counted at the end.
    m_host->RequestSave();
    m_host->OnPageMessage(R"({"type":"saveAnswer","offered":true})");
    m_host->OnPageMessage(R"({"type":"saveFile","kind":"project","name":"Demo clock.zlp","text":"{}","png":"","saveAs":false})");
    m_host->OnPageMessage(R"({"type":"openFile","recent":true})");
    m_host->OnPageMessage(R"({"type":"projectOpened","loaded":true})");
    m_host->OnPageMessage(
        R"({"type":"askToSave","question":"Save?","detail":"","save":"_Save","discard":"_Discard","cancel":"_Cancel"})");
    // Each bad message fails in its own way: not JSON, not an object, a member of another type or
    // missing (saveFile has no png), a type only the host sends, or an adapter answer with no
    // choice shown.
    for (const char* bad : {"", "null", "[]", R"({"type":"projectState","unsaved":"yes"})",
                            R"({"type":"saveAnswer"})", R"({"type":"mirrorFrame"})", R"({"type":"modeSwitch"})",
                            R"({"type":"adapterAnswer","index":0,"cancelled":false})",
                            R"({"type":"saveFile","kind":"project","name":"a.zlp","text":"{}","saveAs":false})",
                            R"({"type":"openFile"})", R"({"type":"projectOpened","loaded":1})",
                            R"({"type":"askToSave","question":"Save?"})"}) {
        m_host->OnPageMessage(bad);
    }
    // A single state shows that the projectState whose unsaved was text was dropped.
    ASSERT_EQ(m_states.size(), 1u);
    EXPECT_EQ(m_states[0], (ProjectState{"Demo clock", true, false}));
    EXPECT_EQ(m_answers, std::vector<bool>{true});
    EXPECT_EQ(m_saves, std::vector<std::string>{"project Demo clock.zlp"});
    EXPECT_EQ(m_opens, std::vector<bool>{true});
    EXPECT_EQ(m_opened, std::vector<bool>{true});
    EXPECT_EQ(m_questions, std::vector<std::string>{"Save?"});
    EXPECT_EQ(m_carrier.Sent("save").size(), 1u);
}

TEST_F(BridgeHostTest, AfterStopTheTargetIsRestoredAndNothingReachesThePage) {
    // The 8051 board sets up the target that Stop must restore.
    Start({"pid=0x5200,board=8051"});
    m_host->OnPageMessage(kModeSwitchOn);
    ASSERT_TRUE(FrameShows("connLost", ""));
    // Logging on adapter 0 records what Stop sends to it, for the check at the end.
    ASSERT_EQ(Control("log 0 on").substr(0, 2), "ok");
    EXPECT_TRUE(m_host->Stop());
    // The count is taken after Stop, so anything sent later, even once posted tasks have run,
    // would show as growth.
    const std::size_t sent = m_carrier.sent.size();
    m_host->Send(bridge::SaveMessage());
    m_carrier.Pump([] { return false; }, 200ms);
    EXPECT_EQ(m_carrier.sent.size(), sent);
    EXPECT_NE(Control("log? 0").find("E2"), std::string::npos) << "the restore resets were sent";
}

// ---- The page's adapter choice (the browser window) -----------------------------------------------

const std::string kA = "pid=0x5202,id=0000000A,board=m0,chip=0x00F25841";
// Same pid, distinct ids and chips, so the session must ask which one to use.
const std::string kB = "pid=0x5202,id=0000000B,board=m0,chip=0x00F25851";

TEST_F(BridgeHostTest, TheChoiceIsShownOnThePageThePointedAdapterBlinksAndTheAnswerIsTaken) {
    Start({kA, kB});
    m_host->OnPageMessage(kModeSwitchOn);
    ASSERT_TRUE(ChoiceShown());
    const json choice = m_carrier.Sent("adapterChoice").front();
    EXPECT_EQ(choice["caption"], "Zel-Link");
    EXPECT_EQ(choice["group"], "Select one Zel-Link");
    // The ids show in lower-case hex, so 0000000A becomes 0000000a; both buttons are enabled and
    // the first is checked.
    EXPECT_EQ(choice["buttons"], json::parse(R"([{"text":"ID: 0000000a","enabled":true},{"text":"ID: 0000000b","enabled":true}])"));
    EXPECT_EQ(choice["checked"], 0);
    EXPECT_TRUE(choice["cancelShown"]);

    m_host->OnPageMessage(R"({"type":"adapterPointed","index":1})");
    // Pointing at adapter 1 makes it blink; at least eight light changes show the blink happened.
    EXPECT_TRUE(m_carrier.Pump([&] { return LightChanges(1) >= 8; })) << "the pointed adapter blinks";
    m_host->OnPageMessage(R"({"type":"adapterAnswer","index":1,"cancelled":false})");
    // The chosen adapter's chip, taken from kB, is what the mirror shows.
    EXPECT_TRUE(FrameShows("PIDValue", "0x00F25851")) << "the chosen adapter's board is mirrored";
}

// Three ways of closing the choice all leave the view lost, and the session does not ask again
// while the switch stays on.
TEST_F(BridgeHostTest, CancelAPageGoneOrAProblemLeavesTheViewLostWithoutAskingAgain) {
    struct Case {
        const char* name;
        std::vector<std::string> adapters;
        std::function<void(bridge::CBridgeHost&)> close;
    };
    const Case cases[] = {
        {"Cancel", {kA, kB},
         [](bridge::CBridgeHost& host) { host.OnPageMessage(R"({"type":"adapterAnswer","index":0,"cancelled":true})"); }},
        {"the page gone", {kA, kB}, [](bridge::CBridgeHost& host) { host.OnPageGone(); }},
        {"two equal IDs, OK", {kA, "pid=0x5200,id=0000000A,board=m0"},
         [](bridge::CBridgeHost& host) { host.OnPageMessage(R"({"type":"adapterAnswer","index":-1,"cancelled":false})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The carrier is shared across cases, so its record is cleared for each one's counts to
        // start at zero.
        m_carrier.sent.clear();
        m_sim = std::make_unique<RunningSim>(c.adapters);
        ASSERT_TRUE(m_sim->Started());
        const std::string bus = m_sim->Sim().BusDir();
        // An empty Window and no native dialog send the choice to the page.
        m_host = std::make_unique<bridge::CBridgeHost>(m_carrier, bridge::CBridgeHost::Window{}, nullptr,
                                                       [bus](CICEGlobalMutex& lock) {
                                                           return std::make_unique<CZelICE>(
                                                               &lock, std::make_shared<platform::VbusHidBackend>(bus),
                                                               std::make_shared<platform::VbusBulkBackend>(bus));
                                                       });
        m_host->Start();
        m_host->OnPageMessage(kModeSwitchOn);
        ASSERT_TRUE(ChoiceShown());
        c.close(*m_host);
        // The session reads the answer once the pointed adapter's blink is over.
        EXPECT_TRUE(FrameShows("connLost", "disconnect"));
        // The extra wait gives a second choice the time to appear if the session were to ask
        // again.
        m_carrier.Pump([] { return false; }, 500ms);
        EXPECT_EQ(m_carrier.Sent("adapterChoice").size(), 1u) << "not asked again while the switch stays on";
        // Each case stops and drops its host before the next builds its own, so TearDown finds no
        // host left.
        m_host->Stop();
        m_host.reset();
    }
}

TEST_F(BridgeHostTest, TheDuplicateMessageIsShownWithOkAlone) {
    // Both setups carry id 0000000A, so the choice becomes the duplicate error.
    Start({kA, "pid=0x5200,id=0000000A,board=m0"});
    m_host->OnPageMessage(kModeSwitchOn);
    ASSERT_TRUE(ChoiceShown());
    const json choice = m_carrier.Sent("adapterChoice").front();
    EXPECT_EQ(choice["group"], "Error");
    EXPECT_EQ(choice["message"], "Found multiple Zel-Links with same ID!\n\nPlease remove some of them to continue ...");
    // No buttons and no Cancel leaves OK as the only way out.
    EXPECT_TRUE(choice["buttons"].empty());
    EXPECT_FALSE(choice["cancelShown"]);
}

TEST_F(BridgeHostTest, APointedAdapterThatVanishesClosesTheChoiceAndTheSessionSearchesAgain) {
    Start({kA, kB});
    m_host->OnPageMessage(kModeSwitchOn);
    ASSERT_TRUE(ChoiceShown());
    // Unplugging adapter 0 removes kA, the first adapter on the page's list.
    ASSERT_EQ(Control("unplug 0").substr(0, 2), "ok");
    // The page is told the choice is closed instead of being left waiting on an answer.
    ASSERT_TRUE(m_carrier.Pump([&] { return !m_carrier.Sent("adapterChoiceClosed").empty(); }));
    // One adapter left: taken without asking.
    EXPECT_TRUE(FrameShows("PIDValue", "0x00F25851"));
}

TEST_F(BridgeHostTest, StoppingWhileTheChoiceIsShownAnswersItAtOnce) {
    Start({kA, kB});
    m_host->OnPageMessage(kModeSwitchOn);
    ASSERT_TRUE(ChoiceShown());
    // Stop must answer the open choice itself; the test allows 1.5 s, well under the time an
    // unanswered choice could take.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_host->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
}

TEST_F(BridgeHostTest, TheWindowsOwnDialogIsAskedWhenThereIsOne) {
    // Pick(1) answers with the second adapter, kB.
    auto dialog = std::make_shared<ScriptedDialog>(std::vector<AdapterSelectOutcome>{Pick(1)});
    Start({kA, kB}, dialog);
    m_host->OnPageMessage(kModeSwitchOn);
    EXPECT_TRUE(FrameShows("PIDValue", "0x00F25851"));
    // A native dialog means the page is never asked.
    EXPECT_TRUE(m_carrier.Sent("adapterChoice").empty());
    EXPECT_EQ(dialog->shown.size(), 1u);
}

}  // namespace
}  // namespace zel::testing
