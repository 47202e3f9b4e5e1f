#include "app/gtk/res_scheme.h"

#include <string>

#include "app/page_files/page_files.h"
#include "app/page_files/page_resources.h"

namespace zel {
namespace {

void HandleResRequest(WebKitURISchemeRequest* request, gpointer /*userData*/) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const auto resource = FindPageResource(uri != nullptr ? uri : "");
    const auto file = resource ? PageFile(resource->file) : std::nullopt;
    if (!file) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No resource for %s", uri);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The bytes live as long as the program: no copy.
    GBytes* bytes = g_bytes_new_static(file->data(), file->size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    const std::string mimeType(resource->mimeType);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                     mimeType.c_str());
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

void RegisterResScheme(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, "res", HandleResRequest, nullptr, nullptr);
    // The page and its two parts share one origin ("res://"), so the page loads them as its own.
    // The scheme is secure (no mixed-content rules) but not local: a local origin may read file:
    // URLs, which the page never needs, and WebKit refuses every Blob and FileReader read to a
    // page of a local scheme other than file:, so no chosen file could be read.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "res");
}

}  // namespace zel
