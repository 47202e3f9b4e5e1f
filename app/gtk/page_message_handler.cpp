/*
 * Wraps one registered script message handler. The constructor takes a reference on the view's
 * content manager and connects the name's detailed signal. OnMessage passes each message's
 * JavaScript value to the Heard callback. The destructor undoes these steps in reverse order.
 */
#include "app/gtk/page_message_handler.h"

#include <utility>

namespace zel {

CPageMessageHandler::CPageMessageHandler(WebKitWebView* webView, const char* name, Heard heard)
    : m_manager(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(webView)))),
      m_name(name),
      m_heard(std::move(heard)) {
    // Connected before the name is registered, so that no message can come unheard.
    const std::string signal = "script-message-received::" + m_name;
    m_handler = g_signal_connect(m_manager, signal.c_str(), G_CALLBACK(&CPageMessageHandler::OnMessage), this);
    webkit_user_content_manager_register_script_message_handler(m_manager, m_name.c_str());
}

CPageMessageHandler::~CPageMessageHandler() {
    // m_manager is still referenced here, so both calls act on a live manager before the final
    // unref.
    webkit_user_content_manager_unregister_script_message_handler(m_manager, m_name.c_str());
    g_signal_handler_disconnect(m_manager, m_handler);
    g_object_unref(m_manager);
}

void CPageMessageHandler::OnMessage(WebKitUserContentManager* /*manager*/, WebKitJavascriptResult* message,
                                    gpointer self) {
    // `self` stays valid because the destructor disconnects this handler.
    static_cast<CPageMessageHandler*>(self)->m_heard(webkit_javascript_result_get_js_value(message));
}

}  // namespace zel
