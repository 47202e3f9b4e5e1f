#pragma once
// What a file input's "accept" attribute asks of a file chooser: name patterns for the listed
// extensions and the listed media types. GUI-free, so it is tested without a display.

#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct ChooserAccept {
    // Glob patterns, letter case ignored: ".zlp" gives "*.[zZ][lL][pP]".
    std::vector<std::string> patterns;
    // Media types as written ("image/svg+xml", "image/*").
    std::vector<std::string> mimeTypes;
    // The filter's name shown in the chooser, e.g. "*.zlp".
    std::string label;

    bool Empty() const { return patterns.empty() && mimeTypes.empty(); }
};

// Reads the comma-separated tokens of `accept`; blanks around tokens are ignored, and so are
// tokens that are neither ".ext" nor "type/subtype".
ChooserAccept ParseChooserAccept(std::string_view accept);

}  // namespace zel
