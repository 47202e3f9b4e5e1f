/*
 * Scans the received bytes line by line for the line that closes a control-channel answer.
 */
#include "platform/control_client.h"

#include <string_view>

namespace zel::platform {

bool WholeAnswer(const std::string& received, std::size_t& length, bool& ok) {
    std::size_t start = 0;
    for (std::size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(received.data() + start, end - start);
        if (line == "ok" || line.starts_with("error: ")) {
            ok = line == "ok";
            // The length covers the closing newline, so the caller can drop exactly that answer.
            length = end + 1;
            return true;
        }
    }
    return false;
}

}  // namespace zel::platform
