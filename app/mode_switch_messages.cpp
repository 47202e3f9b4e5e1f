/*
 * Turns script messages from the page into a typed callback. The handler passes each message value
 * to OnMessage, which forwards it only when both properties are real booleans.
 */
#include "app/mode_switch_messages.h"

#include <cstdio>
#include <optional>
#include <string>

namespace zel {
namespace {

// The boolean property `name` of `object`; nothing when absent or not a boolean.
std::optional<bool> BooleanProperty(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    std::optional<bool> result;
    // A property that is missing or holds a number or string stays empty, so it counts as absent.
    if (value != nullptr && jsc_value_is_boolean(value)) result = jsc_value_to_boolean(value) != FALSE;
    // jsc_value_object_get_property returns a new reference, which is released here.
    if (value != nullptr) g_object_unref(value);
    return result;
}

}  // namespace

CModeSwitchMessages::CModeSwitchMessages(WebKitWebView* webView, Told told)
    : m_told(std::move(told)),
      m_handler(webView, kModeSwitchHandlerName, [this](JSCValue* value) { OnMessage(value); }) {}

CModeSwitchMessages::~CModeSwitchMessages() = default;

void CModeSwitchMessages::OnMessage(JSCValue* value) {
    std::optional<bool> emulatorMode;
    std::optional<bool> pidValueEmpty;
    if (value != nullptr && jsc_value_is_object(value)) {
        emulatorMode = BooleanProperty(value, "emulatorMode");
        pidValueEmpty = BooleanProperty(value, "pidValueEmpty");
    }
    // Both fields must be present: for example, {emulatorMode: true} alone is reported and
    // dropped, and m_told is not called.
    if (!emulatorMode || !pidValueEmpty) {
        std::fprintf(stderr, "zel-segview: a %s message of an unknown shape was ignored\n", kModeSwitchHandlerName);
        return;
    }
    m_told(*emulatorMode, *pidValueEmpty);
}

}  // namespace zel
