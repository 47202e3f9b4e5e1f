/*
 * Cuts a client's bytes into lines, runs each whole line and queues its answer.
 */
#include "platform/control_lines.h"

namespace zel::platform {

void ControlClient::Received(std::string_view bytes, const Executor& execute) {
    m_input.append(bytes);
    std::size_t newline = 0;
    while ((newline = m_input.find('\n')) != std::string::npos) {
        if (newline > kMaxLine) break;  // refused below, like a long line without its end
        std::string line = m_input.substr(0, newline);
        m_input.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        m_output += execute(line);
    }
    // The break above always lands here, since the buffer is longer than its newline position; an
    // unterminated 5000-byte line does too.
    if (m_input.size() > kMaxLine) {
        m_output += "error: line too long\n";
        m_input.clear();
        m_bClosing = true;
    }
}

}  // namespace zel::platform
