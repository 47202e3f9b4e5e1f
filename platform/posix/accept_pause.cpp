/*
 * Takes a listening socket out of the poll after accept runs out of descriptors. It is put back by
 * Resume or after kRetryMs. m_fd >= 0 marks the paused state, and m_timer holds the pending retry
 * (0: none).
 */
#include "platform/posix/accept_pause.h"

#include <poll.h>

#include <cerrno>

namespace zel::platform {

bool AcceptPause::PauseIfExhausted(int listenFd, int error) {
    if (error != EMFILE && error != ENFILE && error != ENOBUFS && error != ENOMEM) return false;
    if (m_fd >= 0) return true;  // already paused
    m_fd = listenFd;
    m_loop.SetEvents(m_fd, 0);
    m_timer = m_loop.After(std::chrono::milliseconds(kRetryMs), [this] {
        // Cleared first because this timer has already fired, so Resume's Cancel does not cancel
        // an id that is no longer live.
        m_timer = 0;
        Resume();
    });
    return true;
}

void AcceptPause::Resume() {
    if (m_fd < 0) return;
    m_loop.SetEvents(m_fd, POLLIN);
    Cancel();
}

void AcceptPause::Cancel() {
    if (m_timer != 0) m_loop.CancelTimer(m_timer);
    m_timer = 0;
    m_fd = -1;
}

}  // namespace zel::platform
