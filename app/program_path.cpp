/*
 * Finds the running program's file through /proc/self/exe, falling back to a bare name, and takes
 * its folder from that.
 */
#include "app/program_path.h"

#include <glib.h>

namespace zel {

std::string ProgramPath() {
    gchar* path = g_file_read_link("/proc/self/exe", nullptr);
    std::string result = path != nullptr ? path : "zel-segview";
    g_free(path);
    return result;
}

std::string ProgramDir() {
    gchar* dir = g_path_get_dirname(ProgramPath().c_str());
    std::string result = dir;
    g_free(dir);
    return result;
}

}  // namespace zel
