#include "app/gtk/webkit_carrier.h"

#include <utility>

#include "app/gtk/main_context_post.h"

namespace zel {
namespace {

// The page's receiving end (page/src/bridge/host.js); absent while the page is loading.
constexpr const char* kReceive = "if (typeof window.zelBridgeReceive === 'function') window.zelBridgeReceive(message);";

}  // namespace

CWebKitCarrier::CWebKitCarrier(WebKitWebView* view, Heard heard)
    : m_view(view),
      m_cancellable(g_cancellable_new()),
      m_heard(std::move(heard)),
      m_handler(view, kHandlerName, [this](JSCValue* value) { OnMessage(value); }) {}

CWebKitCarrier::~CWebKitCarrier() {
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
}

void CWebKitCarrier::OnMessage(JSCValue* value) {
    if (value == nullptr || !jsc_value_is_string(value)) {
        g_printerr("zel-segview: a page message that is not text was ignored\n");
        return;
    }
    gchar* text = jsc_value_to_string(value);
    const std::string message = text != nullptr ? text : "";
    g_free(text);
    m_heard(message);
}

void CWebKitCarrier::SendToPage(const std::string& message) {
    // The messages are valid UTF-8 without NUL (JSON text made by the bridge), as a GVariant
    // string must be.
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "message", "s", message.c_str());
    webkit_web_view_call_async_javascript_function(m_view, kReceive, -1, g_variant_dict_end(&arguments), nullptr,
                                                   nullptr, m_cancellable, nullptr, nullptr);
}

void CWebKitCarrier::Post(std::function<void()> task) { PostToMainContext(std::move(task)); }

}  // namespace zel
