#pragma once
// One client of the control channel as text, whatever carries it (a Unix socket on Linux, a named
// pipe on Windows): the bytes it sent, cut into lines ("\n", a "\r" before it dropped, empty lines
// skipped), each line executed as it becomes whole, and the answers it has not read yet. The
// bounds are the channel's: a line longer than kMaxLine is refused ("error: line too long") and the
// client is let go once it has its answers; a client that leaves more than kMaxUnsentBytes of
// answers unread is dropped.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zel::platform {

class ControlClient {
public:
    using Executor = std::function<std::string(std::string_view line)>;

    static constexpr std::size_t kMaxLine = 4096;
    static constexpr std::size_t kMaxUnsentBytes = 1 << 20;

    // Bytes from the client: every whole line is executed, its answer added to Output.
    void Received(std::string_view bytes, const Executor& execute);
    // The client finished sending: it is let go once its answers are out.
    void Ended() { m_bClosing = true; }

    // The answers not written yet; the carrier takes what it wrote off the front.
    std::string& Output() { return m_output; }
    // Whether the client is to go once Output is empty.
    bool Closing() const { return m_bClosing; }
    // Whether the client must be dropped now (it does not read its answers).
    bool Overflowing() const { return m_output.size() > kMaxUnsentBytes; }

private:
    std::string m_input;
    std::string m_output;
    bool m_bClosing = false;
};

}  // namespace zel::platform
