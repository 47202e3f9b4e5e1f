#pragma once
// A listening socket in a process that has run out of file descriptors: accept fails (EMFILE,
// ENFILE, or the kernel's ENOBUFS/ENOMEM) while the pending connection stays queued, so the socket
// stays readable and polling it again at once would spin. The socket is left out of the poll until
// one of the server's own connections closes (Resume) or kRetryMs have passed (a descriptor may be
// freed anywhere in the process); the queued clients are then served.

#include <cstdint>

#include "platform/event_loop.h"

namespace zel::platform {

class AcceptPause {
public:
    static constexpr unsigned kRetryMs = 100;

    explicit AcceptPause(EventLoop& loop) : m_loop(loop) {}
    ~AcceptPause() { Cancel(); }
    AcceptPause(const AcceptPause&) = delete;
    AcceptPause& operator=(const AcceptPause&) = delete;

    // After accept on `listenFd` failed with `error`: true when for want of descriptors (the
    // socket is then paused and the caller stops accepting for now).
    bool PauseIfExhausted(int listenFd, int error);
    // Polls the paused socket again.
    void Resume();
    // Forgets the socket (before it is closed); nothing is resumed later.
    void Cancel();

private:
    EventLoop& m_loop;
    int m_fd = -1;
    std::uint64_t m_timer = 0;
};

}  // namespace zel::platform
