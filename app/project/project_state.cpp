/*
 * Reads the page's project-state message with nlohmann::json and makes the main window's title
 * from a state. ParseProjectState parses without exceptions and passes the value to
 * ProjectStateOf. ProjectStateOf reads all three members through ReadMember, so one member of the
 * wrong type rejects the whole message.
 */
#include "app/project/project_state.h"

#include <nlohmann/json.hpp>

namespace zel {
namespace {

// The member `name` of `object` into `out`; false when it is there with another type (a missing
// member keeps the default).
template <class T>
bool ReadMember(const nlohmann::json& object, const char* name, T& out) {
    const auto member = object.find(name);
    if (member == object.end()) return true;
    // Only bool is tested as such; every other T is expected as a JSON string.
    if constexpr (std::is_same_v<T, bool>) {
        if (!member->is_boolean()) return false;
    } else {
        if (!member->is_string()) return false;
    }
    // get<T> runs only after the type test, so it cannot throw a type error here.
    out = member->get<T>();
    return true;
}

}  // namespace

std::optional<ProjectState> ProjectStateOf(const nlohmann::json& message) {
    if (!message.is_object()) return std::nullopt;
    ProjectState state;
    if (!ReadMember(message, "name", state.name) || !ReadMember(message, "unsaved", state.unsaved) ||
        !ReadMember(message, "saving", state.saving)) {
        return std::nullopt;
    }
    return state;
}

std::optional<ProjectState> ParseProjectState(std::string_view json) {
    // With exceptions turned off, malformed JSON yields a discarded value instead of throwing.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return ProjectStateOf(parsed);
}

std::string WindowTitle(std::string_view caption, const ProjectState& state) {
    // With name "Demo" and unsaved false, the title is "Demo - " plus the caption. With an empty
    // name and unsaved true, it is "*Project Name - " plus the caption.
    if (!state.unsaved && (state.name.empty() || state.name == kDefaultProjectName)) return std::string(caption);
    std::string title = state.unsaved ? "*" : "";
    title += state.name.empty() ? kDefaultProjectName : std::string_view(state.name);
    title += " - ";
    title += caption;
    return title;
}

}  // namespace zel
