/*
 * Runs a task on the GTK thread: a heap copy of the function is called once, and the destroy
 * notify frees it whether it ran or not.
 */
#include "app/gtk/main_context_post.h"

#include <glib.h>

#include <utility>

namespace zel {

void PostToMainContext(std::function<void()> task) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace zel
