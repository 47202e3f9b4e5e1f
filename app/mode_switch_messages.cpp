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
    if (value != nullptr && jsc_value_is_boolean(value)) result = jsc_value_to_boolean(value) != FALSE;
    if (value != nullptr) g_object_unref(value);
    return result;
}

}  // namespace

CModeSwitchMessages::CModeSwitchMessages(WebKitWebView* webView, Told told)
    : m_manager(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(webView)))),
      m_told(std::move(told)) {
    // Connected before the name is registered, so that no message can come unheard.
    const std::string signal = std::string("script-message-received::") + kModeSwitchHandlerName;
    m_handler = g_signal_connect(m_manager, signal.c_str(), G_CALLBACK(&CModeSwitchMessages::OnMessage), this);
    webkit_user_content_manager_register_script_message_handler(m_manager, kModeSwitchHandlerName);
}

CModeSwitchMessages::~CModeSwitchMessages() {
    webkit_user_content_manager_unregister_script_message_handler(m_manager, kModeSwitchHandlerName);
    g_signal_handler_disconnect(m_manager, m_handler);
    g_object_unref(m_manager);
}

void CModeSwitchMessages::OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    std::optional<bool> emulatorMode;
    std::optional<bool> pidValueEmpty;
    if (value != nullptr && jsc_value_is_object(value)) {
        emulatorMode = BooleanProperty(value, "emulatorMode");
        pidValueEmpty = BooleanProperty(value, "pidValueEmpty");
    }
    if (!emulatorMode || !pidValueEmpty) {
        std::fprintf(stderr, "zel-segview: a %s message of an unknown shape was ignored\n", kModeSwitchHandlerName);
        return;
    }
    static_cast<CModeSwitchMessages*>(self)->m_told(*emulatorMode, *pidValueEmpty);
}

}  // namespace zel
