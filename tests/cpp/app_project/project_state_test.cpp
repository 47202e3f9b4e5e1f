// What the page says of its project, and the main window's title made from it.
#include "app/project/project_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zel {
namespace {

// The caption every expected title is built around.
constexpr const char* kCaption = "ZelTool - SegView";

struct TitleCase {
    ProjectState state;
    std::string title;
};

TEST(WindowTitle, NamesTheProjectAndMarksUnsavedChanges) {
    // The default name "Project Name" or an empty one gives the bare caption while nothing is
    // unsaved; unsaved changes prefix "*" before the name even then, and `saving` never alters the
    // title.
    const TitleCase cases[] = {
        {{"Project Name", false, false}, "ZelTool - SegView"},  // the project the page starts with
        {{"", false, false}, "ZelTool - SegView"},              // nothing heard from the page yet
        {{"Project Name", true, false}, "*Project Name - ZelTool - SegView"},
        {{"Demo clock", false, false}, "Demo clock - ZelTool - SegView"},
        {{"Demo clock", true, true}, "*Demo clock - ZelTool - SegView"},
        {{"Clock ⏰", true, false}, "*Clock ⏰ - ZelTool - SegView"},
    };
    for (const TitleCase& c : cases) EXPECT_EQ(WindowTitle(kCaption, c.state), c.title) << c.state.name;
}

struct ParseCase {
    const char* json;
    std::optional<ProjectState> state;
};

TEST(ParseProjectState, TakesThePagesMessageAndRefusesAnythingElse) {
    // Only a JSON object whose name is a string is taken; missing unsaved and saving default to
    // false, while a number as name, a string as unsaved, an array, non-JSON and empty text all
    // give nullopt.
    const ParseCase cases[] = {
        {R"({"name":"Demo clock","unsaved":true,"saving":false})", ProjectState{"Demo clock", true, false}},
        {R"({"name":"x"})", ProjectState{"x", false, false}},
        {R"({"name":"a\"b","unsaved":false,"saving":true})", ProjectState{"a\"b", false, true}},
        {R"({"name":3})", std::nullopt},
        {R"({"unsaved":"yes"})", std::nullopt},
        {R"(["name"])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParseProjectState(c.json), c.state) << c.json;
}

}  // namespace
}  // namespace zel
