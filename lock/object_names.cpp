/*
 * Joins base and suffix into one object name, capped in code points.
 */
#include "lock/object_names.h"

namespace zel {

std::string MakeObjectName(std::string_view base, std::string_view suffix) {
    std::string name;
    name.reserve(base.size() + suffix.size());
    name.append(base);
    name.append(suffix);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only bytes not of the form 10xxxxxx start characters, so resizing at the 128th start
        // byte never splits one.
        const bool continuation = (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
        if (!continuation && ++characters > kMaxObjectNameLength) {
            name.resize(i);
            break;
        }
    }
    return name;
}

}  // namespace zel
