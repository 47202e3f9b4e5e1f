// The control channel as a client meets it on either system (a socket on Linux, a named pipe on
// Windows), through zel-adapter-sim's own client (--tell): answers in order, each whole; the
// channel's bounds; a second simulator refused the same channel; and the answer's end as the
// client finds it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/control_client.h"
#include "platform/control_lines.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

// Four commands go in one TellControl call and come back as four answers in order. A query answer
// carries its data lines and then "ok\n"; an unknown command gets a single "error:" line and ok
// set false.
TEST(ControlChannel, EachLineIsAnsweredWholeAndInOrder) {
    RunningSim sim({"pid=0x5200,board=m4"}, "control");
    ASSERT_TRUE(sim.Started());
    std::vector<platform::ControlAnswer> answers;
    std::string error;
    ASSERT_TRUE(platform::TellControl(sim.ControlPathFor("control"), {"lcd 0 0F", "lcd? 0", "bogus", "count? 0"}, answers,
                                 error))
        << error;
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].text, "ok\n");
    // The LCD reads back as 96 hex characters: the "0F" just written, then 94 zeros.
    EXPECT_EQ(answers[1].text, "0F" + std::string(94, '0') + "\nok\n");
    EXPECT_EQ(answers[2].text, "error: unknown command \"bogus\" (try help)\n");
    EXPECT_FALSE(answers[2].ok);
    EXPECT_EQ(answers[3].text, "0\nok\n");
    EXPECT_TRUE(answers[3].ok);
}

// A command line of over 5000 characters is answered with one error. The LCD still reads "00"
// afterwards, which shows the command was not run.
TEST(ControlChannel, ALongLineIsRefusedAndNotRun) {
    RunningSim sim({"pid=0x5200,board=m4"}, "control");
    ASSERT_TRUE(sim.Started());
    std::vector<platform::ControlAnswer> answers;
    std::string error;
    ASSERT_TRUE(platform::TellControl(sim.ControlPathFor("control"), {"lcd 0 " + std::string(5000, '1')}, answers, error))
        << error;
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "error: line too long\n");
    // sim.Control asks over the same channel and returns the answer text.
    EXPECT_EQ(sim.Control("lcd? 0").substr(0, 2), "00");
}

// A second simulator given its own bus folder but the first one's control path must fail to start,
// and its reason must say the channel is in use.
TEST(ControlChannel, AChannelInUseIsRefusedToASecondSimulator) {
    RunningSim first({"pid=0x5200,board=m4"}, "control");
    ASSERT_TRUE(first.Started());
    sim::SimOptions options;
    options.busDir = first.PathIn("other-bus");
    options.controlPath = first.ControlPathFor("control");
    sim::AdapterConfig config;
    std::string error;
    ASSERT_TRUE(sim::ParseAdapterSpec("pid=0x511B,board=none", 0, config, error)) << error;
    options.adapters.push_back(config);
    sim::Simulator second(options);
    EXPECT_FALSE(second.Start(error));
    EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
}

// A control path nobody serves fails with a plain "cannot reach the control" reason, not with
// empty answers.
TEST(ControlChannel, NothingThereIsSaidPlainly) {
    RunningSim sim({"pid=0x5200,board=m4"});
    ASSERT_TRUE(sim.Started());
    std::vector<platform::ControlAnswer> answers;
    std::string error;
    EXPECT_FALSE(platform::TellControl(sim.ControlPathFor("nobody"), {"list"}, answers, error));
    EXPECT_NE(error.find("cannot reach the control"), std::string::npos) << error;
}

// Chunks are fed to Received with a handler that wraps each line in angle brackets. Output
// collects what would be sent back. Closing turns true after an over-long line, and the following
// "help" is not answered.
TEST(ControlLines, LinesAndTheirBounds) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::string output;
        bool closing;
    };
    const auto echo = [](std::string_view line) { return "<" + std::string(line) + ">\n"; };
    // A line split over two chunks is joined. CR LF is cut and empty lines are skipped. Text with
    // no line feed waits. kMaxLine characters pass, and one more is refused even before its line
    // feed comes.
    const Case cases[] = {
        {"a line cut in two", {"he", "lp\n"}, "<help>\n", false},
        {"CR LF and empty lines", {"a\r\n\r\n\nb\n"}, "<a>\n<b>\n", false},
        {"no line feed yet", {"list"}, "", false},
        {"too long without its end", {std::string(platform::ControlClient::kMaxLine + 1, 'x')}, "error: line too long\n", true},
        {"too long with its end", {std::string(platform::ControlClient::kMaxLine + 1, 'x') + "\nhelp\n"}, "error: line too long\n",
         true},
        {"just the limit", {std::string(platform::ControlClient::kMaxLine, 'x') + "\n"},
         "<" + std::string(platform::ControlClient::kMaxLine, 'x') + ">\n", false},
    };
    for (const Case& c : cases) {
        platform::ControlClient client;
        for (const std::string& chunk : c.chunks) client.Received(chunk, echo);
        EXPECT_EQ(client.Output(), c.output) << c.name;
        EXPECT_EQ(client.Closing(), c.closing) << c.name;
    }
}

// An answer ends with an "ok" line or with an "error:" line, and length counts through that line's
// line feed. "0F00\nok\n" is 8 and the quoted error line is 27, with anything after left for the
// next answer. A cut "ok" line is not yet whole, and "okay" is a data line, not an end.
TEST(ControlLines, TheClientFindsWhereEachAnswerEnds) {
    struct Case {
        std::string received;
        bool whole;
        std::size_t length;
        bool ok;
    };
    const Case cases[] = {
        {"0F00\nok\nrest", true, 8, true},
        {"error: unknown command \"x\"\n", true, 27, false},
        {"0F00\no", false, 0, false},
        {"okay\n", false, 0, false},
    };
    for (const Case& c : cases) {
        std::size_t length = 0;
        bool ok = false;
        EXPECT_EQ(platform::WholeAnswer(c.received, length, ok), c.whole) << c.received;
        if (c.whole) {
            EXPECT_EQ(length, c.length) << c.received;
            EXPECT_EQ(ok, c.ok) << c.received;
        }
    }
}

}  // namespace
}  // namespace zel::testing
