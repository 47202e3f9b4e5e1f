/*
 * Parses the page's project-state JSON with json-glib and makes the main window's title from a
 * state. ParseProjectState requires an object at the root and reads name, unsaved and saving
 * through ReadString and ReadBool. Each reader keeps the default when its member is missing and
 * refuses a member of another type. Any refusal, like unparseable text, leaves the result empty.
 */
#include "app/project_state.h"

#include <json-glib/json-glib.h>

namespace zel {
namespace {

// The member `name` of `object` as T; false when it is there with another type.
bool ReadString(JsonObject* object, const char* name, std::string& out) {
    JsonNode* node = json_object_get_member(object, name);
    if (node == nullptr) return true;
    // A JSON null, array or object holds no value and is refused. A number is refused too, because
    // its value type is not G_TYPE_STRING.
    if (!JSON_NODE_HOLDS_VALUE(node) || json_node_get_value_type(node) != G_TYPE_STRING) return false;
    out = json_node_get_string(node);
    return true;
}

bool ReadBool(JsonObject* object, const char* name, bool& out) {
    JsonNode* node = json_object_get_member(object, name);
    if (node == nullptr) return true;
    if (!JSON_NODE_HOLDS_VALUE(node) || json_node_get_value_type(node) != G_TYPE_BOOLEAN) return false;
    // Turns gboolean into bool, so any nonzero value counts as true.
    out = json_node_get_boolean(node) != FALSE;
    return true;
}

}  // namespace

std::optional<ProjectState> ParseProjectState(std::string_view json) {
    JsonParser* parser = json_parser_new();
    std::optional<ProjectState> result;
    // The length is passed explicitly, so the text need not end in NUL.
    if (json_parser_load_from_data(parser, json.data(), static_cast<gssize>(json.size()), nullptr)) {
        JsonNode* root = json_parser_get_root(parser);
        if (root != nullptr && JSON_NODE_HOLDS_OBJECT(root)) {
            JsonObject* object = json_node_get_object(root);
            ProjectState state;
            if (ReadString(object, "name", state.name) && ReadBool(object, "unsaved", state.unsaved) &&
                ReadBool(object, "saving", state.saving)) {
                result = std::move(state);
            }
        }
    }
    // The parser owns the root and the object; the name was copied into state before this unref.
    g_object_unref(parser);
    return result;
}

std::string WindowTitle(std::string_view caption, const ProjectState& state) {
    // {"name":"Project Name","unsaved":false} gives the caption alone. The same name with unsaved
    // true gives "*Project Name - " plus the caption.
    if (!state.unsaved && (state.name.empty() || state.name == kDefaultProjectName)) return std::string(caption);
    std::string title = state.unsaved ? "*" : "";
    title += state.name.empty() ? kDefaultProjectName : std::string_view(state.name);
    title += " - ";
    title += caption;
    return title;
}

}  // namespace zel
