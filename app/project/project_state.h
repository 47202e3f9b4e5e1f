#pragma once
// What the page says of its project, for the main window: the project's name, whether it has
// changes that are not saved, and whether a save is under way. The page sends it as JSON,
// {"name": text, "unsaved": bool, "saving": bool}, whenever it changes.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zel {

struct ProjectState {
    std::string name;
    bool unsaved = false;
    bool saving = false;

    bool operator==(const ProjectState&) const = default;
};

// The state a message's payload carries; nothing when it is not such an object (a missing member
// counts as its default, a member of another type makes the whole message wrong).
std::optional<ProjectState> ProjectStateOf(const nlohmann::json& message);

// The page's message as JSON text; nothing when it is not such an object (a missing member counts as its
// default, a member of another type makes the whole message wrong).
std::optional<ProjectState> ParseProjectState(std::string_view json);

// The main window's title: `caption` alone for the project the page starts with (its default
// name, nothing changed); otherwise the project's name before it, with a leading "*" while
// there are unsaved changes: "*Demo clock - ZelTool - SegView".
std::string WindowTitle(std::string_view caption, const ProjectState& state);

// The name a new project has on the page.
inline constexpr std::string_view kDefaultProjectName = "Project Name";

}  // namespace zel
