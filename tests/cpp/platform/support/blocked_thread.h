#pragma once
// Waiting for a signal instead of a sleep: whether a thread of this process is blocked in a futex
// wait (what a mutex wait comes down to), read from /proc/self/task/<tid>/syscall.

#include <sys/syscall.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace zel::test {

// True as soon as thread `tid` sleeps in the futex system call; false when it has not within
// timeoutMs. The caller makes sure the thread has nothing else to wait for on the way.
inline bool WaitUntilBlockedInFutex(pid_t tid, int timeoutMs) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(path);
        long number = -1;
        if (file >> number && number == SYS_futex) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace zel::test
